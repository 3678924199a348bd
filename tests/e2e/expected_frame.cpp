/*
 * Turns a form into the grid of pixels its window should show, and compares such grids by digest
 * or by a count of differing pixels.
 */
#include "tests/e2e/expected_frame.h"

#include <SDL.h>

#include "tests/oracle/whole_frame.h"
#include "window/sdl_handles.h"

namespace quorvel::e2e {

Pixels WholeDrawn(const TForm& form, int factor) {
  // Its faces are opened once for all the frames a test expects.
  static oracle::WholeFrame whole;
  const SurfaceHandle surface = whole.Draw(form, factor, SDL_PIXELFORMAT_XRGB8888);
  Pixels pixels(surface->w, surface->h, TColor{});
  for (int y = 0; y < surface->h; ++y) {
    // `pitch` counts bytes and may exceed the width's four per pixel, so the row is found through
    // a byte pointer.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      TColor c;
      SDL_GetRGB(row[x], surface->format, &c.r, &c.g, &c.b);
      pixels.Set(x, y, c);
    }
  }
  return pixels;
}

std::uint64_t Digest(const Pixels& pixels) {
  std::uint64_t hash = 14695981039346656037u;  // FNV-1a
  const auto mix = [&hash](std::uint8_t byte) {
    hash ^= byte;
    hash *= 1099511628211u;
  };
  // Only colours are mixed in, row by row; grids of different shape can share a digest.
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) {
      const TColor c = pixels.At(x, y);
      mix(c.r);
      mix(c.g);
      mix(c.b);
    }
  }
  return hash;
}

int Differing(const Pixels& a, const Pixels& b) {
  // This also keeps `b.At` in range below. A 2 by 2 against a 3 by 1 grid gives 4 + 3 = 7.
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return a.Width() * a.Height() + b.Width() * b.Height();
  int count = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x)
      count += a.At(x, y) == b.At(x, y) ? 0 : 1;
  }
  return count;
}

}  // namespace quorvel::e2e
