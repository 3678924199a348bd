#pragma once

#include <SDL.h>

#include "window/ports/platform.h"

namespace quorvel {

// Shows a window that was created hidden the way the launcher asked: maximised it
// fills the work area (and the form follows the size SDL reports); minimised it
// neither appears nor takes the focus.
void ShowWindowAs(SDL_Window& window, ShowState state);

}  // namespace quorvel
