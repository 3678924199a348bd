#pragma once

#include <SDL.h>

#include <cstdint>

#include "rules/color.h"
#include "tests/color_print.h"

namespace quorvel::testing {

// The colour of one pixel of a 32-bit surface, and its opacity when asked for.
inline TColor ColorAt(const SDL_Surface& surface, int x, int y, std::uint8_t* alpha = nullptr) {
  const auto* row = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch;
  const Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
  TColor c;
  std::uint8_t a = 0;
  SDL_GetRGBA(pixel, surface.format, &c.r, &c.g, &c.b, &a);
  if (alpha != nullptr)
    *alpha = a;
  return c;
}

}  // namespace quorvel::testing
