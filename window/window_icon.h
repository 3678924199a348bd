#pragma once

#include <SDL.h>

#include "window/sdl_handles.h"

namespace quorvel {

// The game's icon, the same picture as data/io.github.quorvel.Quorvel.svg: a black
// square with an aqua band across the middle and a white pointer on the band.
// Drawn in code so the executable needs no image decoder and no build-time tool.
SurfaceHandle DrawWindowIcon(int size);

// Gives the window its icon, for window lists that match no desktop entry. An
// icon that cannot be drawn is not worth ending the game for.
void SetWindowIcon(SDL_Window* window);

}  // namespace quorvel
