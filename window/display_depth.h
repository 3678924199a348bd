#pragma once

#include <SDL.h>

namespace quorvel {

// Throws, with a line that says what the display needs, when the window's pixels
// cannot show the game's colours: the painter fills and blends in true colour and
// SDL cannot give a window surface on a palette display.
void RequireTrueColor(SDL_Window& window);

}  // namespace quorvel
