#pragma once

#include <SDL.h>

#include <optional>

#include "input/pointer_event.h"

namespace quorvel {

// The pointer events the game takes from SDL's events: movement, presses and
// releases of the three buttons, and the pointer leaving the window. Anything
// else, the extra side buttons included, gives nothing.
std::optional<PointerEvent> ToPointerEvent(const SDL_Event& event);

// SDL's X11 and Windows drivers report the pointer leaving the window as one more
// movement, to where it crossed the edge, clamped into the window, just before
// the leave itself: a place where the pointer never was, which would lose the
// game whenever the pointer left from the field. Whether `event` is that report,
// given the event queued after it (none when `next` is null), while the window
// does not hold the pointer, on a driver that makes such reports
// (VideoDriver::leavingReports; Wayland tells of the leave alone).
bool IsLeavingReport(const SDL_Event& event, const SDL_Event* next);

}  // namespace quorvel
