/*
 * Builds an SDL surface from the built-in RGB rows and gives it to the window, which is left as it
 * was if the surface cannot be made.
 */
#include "window/window_icon.h"

#include <cstdint>

namespace quorvel {

SurfaceHandle WindowIcon() {
  SurfaceHandle icon(SDL_CreateRGBSurfaceWithFormat(0, kWindowIconWidth, kWindowIconHeight, 32,
                                                    SDL_PIXELFORMAT_RGBA32));
  if (!icon)
    return icon;
  const unsigned char* from = kWindowIconRgb;
  for (int y = 0; y < kWindowIconHeight; ++y) {
    // Rows are stepped by pitch, which may exceed width * 4.
    auto* to = static_cast<std::uint8_t*>(icon->pixels) + y * icon->pitch;
    for (int x = 0; x < kWindowIconWidth; ++x, from += 3, to += 4) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
      to[3] = 255;
    }
  }
  return icon;
}

void SetWindowIcon(SDL_Window* window) {
  if (const SurfaceHandle icon = WindowIcon())
    SDL_SetWindowIcon(window, icon.get());
}

}  // namespace quorvel
