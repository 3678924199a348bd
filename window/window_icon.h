#pragma once

#include <SDL.h>

#include "window/sdl_handles.h"

namespace quorvel {

// The game's icon at the size the window asks for (window lists scale it down
// well), rendered from data/io.github.quorvel.Quorvel.svg when the game is built:
// rows of opaque RGB pixels, top row first.
extern const int kWindowIconWidth;
extern const int kWindowIconHeight;
extern const unsigned char kWindowIconRgb[];

// That icon as a surface of its own.
SurfaceHandle WindowIcon();

// Gives the window its icon, for window lists that match no desktop entry. An
// icon that cannot be made is not worth ending the game for.
void SetWindowIcon(SDL_Window* window);

}  // namespace quorvel
