#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Whether two 32-bit surfaces of a's size hold the same bytes, row by row (their
// pitches may differ).
inline bool SamePixels(const SDL_Surface& a, const SDL_Surface& b) {
  for (int y = 0; y < a.h; ++y) {
    if (std::memcmp(static_cast<const Uint8*>(a.pixels) + y * a.pitch,
                    static_cast<const Uint8*>(b.pixels) + y * b.pitch,
                    static_cast<std::size_t>(a.w) * 4) != 0)
      return false;
  }
  return true;
}

}  // namespace quorvel::testing
