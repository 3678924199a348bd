#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "input/pointer_event.h"

namespace quorvel {

// The pointer events the game takes from SDL's events: movement, presses and
// releases of the three buttons, and the pointer leaving the window. Anything
// else, the extra side buttons included, gives nothing.
std::optional<PointerEvent> ToPointerEvent(const SDL_Event& event);

// Whether `event` tells of the pointer: a movement, a button, or the pointer
// entering or leaving the window.
bool IsPointerNews(const SDL_Event& event);

// SDL's X11 and Windows drivers report the pointer leaving the window as one more
// movement, to where it crossed the edge, clamped into the window, just before
// the leave itself: a place where the pointer never was, which would lose the
// game whenever the pointer left from the field. Whether `event` is that report,
// given the event queued after it (none when `next` is null), while the window
// does not hold the pointer, on a driver that makes such reports
// (VideoDriver::leavingReports; Wayland tells of the leave alone).
bool IsLeavingReport(const SDL_Event& event, const SDL_Event* next);

// SDL keeps one position for the pointer and, while the window does not hold
// the pointer, clamps it into the window: a quick drag out of the window comes
// as a movement to the edge and a leave. Once SDL has told the leave, a release
// comes at that edge, where the pointer is not, and SDL then tells an enter and
// a movement there of its own making (its check after a button), though the
// pointer is still outside. Taken for the pointer's, that edge may be a band or
// the background: a loss the player did not cause. This follows SDL's pointer
// events in the order handled and hands on the pointer's true events only.
class SdlPointerEvents {
 public:
  // At most two of the game's events from one of SDL's.
  using Taken = PointerEvents<2>;

  // What the game takes from `event`. `leavingReport`: the event is SDL's
  // movement to the edge just before a leave, while the window does not hold
  // the pointer (IsLeavingReport), which is never where the pointer is.
  Taken Take(const SDL_Event& event, bool leavingReport);

 private:
  // SDL told a leave and no enter since: the position it keeps is clamped.
  bool outside_ = false;
  // The event before was a release SDL placed at that clamped position.
  bool afterOutsideRelease_ = false;
  // The next movement is SDL's own, to its clamped position.
  bool madeUpMovement_ = false;
};

}  // namespace quorvel
