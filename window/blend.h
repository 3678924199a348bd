#pragma once

#include <SDL.h>

#include <cstdint>

#include "rules/color.h"

namespace quorvel {

// One byte of coverage per pixel: a glyph's image, or the alpha bytes of a text
// rasterised onto a transparent background.
struct Coverage {
  const std::uint8_t* first = nullptr;  // the top-left pixel's byte
  int pitch = 0;                        // bytes from one row to the next
  int step = 1;                         // bytes from one pixel to the next
  int width = 0;
  int rows = 0;
};

// The alpha bytes of a 32-bit surface with an alpha channel (SDL_ttf's blended text).
Coverage AlphaOf(const SDL_Surface& surface);

// Blends `ink` at `coverage` onto `target` with the coverage's top-left at (x, y),
// within the target's clip rectangle. Every text of the game is put on its frame
// by this one blend, so that a frame has the same pixels on every platform,
// whatever SDL's blitters would do there (they round differently with and
// without x86's vector instructions, and from one SDL release to the next).
// Per channel, at coverage a:
//   none at a = 0, the ink itself at a = 255, and otherwise
//   (ink * a >> 8) + (under * (255 - a) >> 8),
// the Linux desktop's pixels as SDL 2.26's x86 blitter gives them; in a 32-bit
// target the byte beside the colours (alpha or padding) is mixed likewise from 255.
void BlendInk(SDL_Surface& target, int x, int y, const Coverage& coverage, TColor ink);

}  // namespace quorvel
