#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace quorvel {

// Throws, with a line that says what the display needs, when the window's pixels
// cannot show the game's colours: the painter fills and blends in true colour and
// SDL cannot give a window surface on a palette display, nor on one whose true
// colour it has no format for (30-bit).
void RequireTrueColor(SDL_Window& window);

// That line for a display of `depth` bits (empty where the window system cannot
// tell), without the program's name.
std::string DepthLine(std::optional<int> depth);

}  // namespace quorvel
