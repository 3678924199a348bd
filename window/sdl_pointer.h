#pragma once

#include <SDL.h>

#include <optional>

#include "input/pointer_event.h"

namespace quorvel {

// The pointer events the game takes from SDL's events: movement, presses and
// releases of the three buttons, and the pointer leaving
// the window. Anything else, the extra side buttons included, gives nothing.
std::optional<PointerEvent> ToPointerEvent(const SDL_Event& event);

}  // namespace quorvel
