/*
 * Puts coloured text on a surface: the coverage is first cut to the target's clip rectangle, then
 * one of two loops is chosen by pixel layout and mixes the ink in row by row. Both loops trust the
 * cut span for their bounds, skip pixels at coverage 0 and overwrite those at 255. No state is
 * kept between calls, and the target's pixels are changed in place.
 */
#include "window/blend.h"

#include <algorithm>

namespace quorvel {
namespace {

// The part of the coverage placed at (x, y) that lies in the target's clip rectangle.
struct Span {
  int left = 0;  // first column and row of the coverage drawn
  int top = 0;
  int width = 0;
  int rows = 0;
};

Span Clip(const SDL_Surface& target, int x, int y, const Coverage& coverage) {
  const SDL_Rect& clip = target.clip_rect;
  const int left = std::max(x, clip.x);
  const int top = std::max(y, clip.y);
  const int right = std::min(x + coverage.width, clip.x + clip.w);
  const int bottom = std::min(y + coverage.rows, clip.y + clip.h);
  // The start is made relative to the coverage, and a miss gives zero sizes, never negative ones.
  // With x = -3, width 10 and a clip from 0 to 100, left is 3 and width 7.
  return {left - x, top - y, std::max(0, right - left), std::max(0, bottom - top)};
}

// One channel at coverage a, 0 < a < 255.
Uint32 Mix(Uint32 ink, Uint32 under, Uint32 a) {
  // Each product is cut down on its own, so the sum can't pass 255 but may fall a little short:
  // 255 over 255 at a = 128 gives 127 + 126 = 253.
  return (ink * a >> 8) + (under * (255 - a) >> 8);
}

// Every 32-bit layout with a byte per colour (the frames of every platform): two
// channels at a time, as neither product reaches into the other's 16 bits.
void BlendBytes(SDL_Surface& target, int x, int y, const Coverage& coverage, const Span& span,
                TColor ink) {
  const SDL_PixelFormat& f = *target.format;
  // The fourth byte is the one the colours leave: its shift is what theirs lack of 0+8+16+24.
  const int otherShift = 48 - f.Rshift - f.Gshift - f.Bshift;
  const Uint32 solid = Uint32{ink.r} << f.Rshift | Uint32{ink.g} << f.Gshift |
                       Uint32{ink.b} << f.Bshift | Uint32{0xFF} << otherShift;
  constexpr Uint32 kLanes = 0x00FF00FF;
  const Uint32 inkEven = solid & kLanes;
  const Uint32 inkOdd = solid >> 8 & kLanes;
  for (int row = 0; row < span.rows; ++row) {
    const std::uint8_t* a =
        coverage.first + (span.top + row) * coverage.pitch + span.left * coverage.step;
    // The row offset is in bytes, since the pitch may include padding; the column offset comes
    // after the cast and counts whole pixels.
    auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target.pixels) +
                                         (y + span.top + row) * target.pitch) +
               x + span.left;
    for (int column = 0; column < span.width; ++column, a += coverage.step, ++to) {
      const Uint32 alpha = *a;
      if (alpha == 0)
        continue;
      if (alpha == 255) {
        *to = solid;
        continue;
      }
      const Uint32 under = *to;
      // A lane's product is at most 255 * 254 = 64770, so it stays within 16 bits. After the shift
      // the upper lane's low byte lies just above the lower lane, and the mask must drop it before
      // the sums.
      const Uint32 even =
          (inkEven * alpha >> 8 & kLanes) + ((under & kLanes) * (255 - alpha) >> 8 & kLanes);
      const Uint32 odd =
          (inkOdd * alpha >> 8 & kLanes) + ((under >> 8 & kLanes) * (255 - alpha) >> 8 & kLanes);
      *to = even | odd << 8;
    }
  }
}

Uint32 ReadPixel(const Uint8* at, int bytes) {
  switch (bytes) {
    case 2:
      return *reinterpret_cast<const Uint16*>(at);
    case 3:
      // No integer type is three bytes wide, so the value is put together in the machine's byte
      // order, which the format's shifts assume.
      return SDL_BYTEORDER == SDL_LIL_ENDIAN
                 ? Uint32{at[0]} | Uint32{at[1]} << 8 | Uint32{at[2]} << 16
                 : Uint32{at[0]} << 16 | Uint32{at[1]} << 8 | Uint32{at[2]};
    default:
      return *reinterpret_cast<const Uint32*>(at);
  }
}

void WritePixel(Uint8* at, int bytes, Uint32 pixel) {
  switch (bytes) {
    case 2:
      *reinterpret_cast<Uint16*>(at) = static_cast<Uint16>(pixel);
      break;
    case 3: {
      const bool little = SDL_BYTEORDER == SDL_LIL_ENDIAN;
      at[little ? 0 : 2] = static_cast<Uint8>(pixel);
      at[1] = static_cast<Uint8>(pixel >> 8);
      at[little ? 2 : 0] = static_cast<Uint8>(pixel >> 16);
      break;
    }
    default:
      *reinterpret_cast<Uint32*>(at) = pixel;
      break;
  }
}

// Any other true-colour layout (a 16-bit display): the colours read out, mixed
// the same way and stored back at the layout's precision.
void BlendAny(SDL_Surface& target, int x, int y, const Coverage& coverage, const Span& span,
              TColor ink) {
  const SDL_PixelFormat* f = target.format;
  const int bytes = f->BytesPerPixel;
  const Uint32 solid = SDL_MapRGB(f, ink.r, ink.g, ink.b);
  for (int row = 0; row < span.rows; ++row) {
    const std::uint8_t* a =
        coverage.first + (span.top + row) * coverage.pitch + span.left * coverage.step;
    Uint8* to = static_cast<Uint8*>(target.pixels) + (y + span.top + row) * target.pitch +
                (x + span.left) * bytes;
    for (int column = 0; column < span.width; ++column, a += coverage.step, to += bytes) {
      const Uint32 alpha = *a;
      if (alpha == 0)
        continue;
      if (alpha == 255) {
        WritePixel(to, bytes, solid);
        continue;
      }
      Uint8 r = 0;
      Uint8 g = 0;
      Uint8 b = 0;
      // Channels are widened to 8 bits before mixing, so Mix sees the same range whatever the
      // layout.
      SDL_GetRGB(ReadPixel(to, bytes), f, &r, &g, &b);
      WritePixel(to, bytes,
                 SDL_MapRGB(f, static_cast<Uint8>(Mix(ink.r, r, alpha)),
                            static_cast<Uint8>(Mix(ink.g, g, alpha)),
                            static_cast<Uint8>(Mix(ink.b, b, alpha))));
    }
  }
}

bool ByteAligned(const SDL_PixelFormat& f) {
  // No loss means eight full bits per colour, and shifts in multiples of 8 keep each colour inside
  // one byte, as the lanes of BlendBytes need.
  return f.BytesPerPixel == 4 && f.Rloss == 0 && f.Gloss == 0 && f.Bloss == 0 &&
         f.Rshift % 8 == 0 && f.Gshift % 8 == 0 && f.Bshift % 8 == 0;
}

}  // namespace

Coverage AlphaOf(const SDL_Surface& surface) {
  // A shift counts from the low end of the value, so its byte in memory depends on endianness:
  // shift 24 is byte 3 on little-endian and byte 0 on big-endian. The result points into the
  // surface's pixels, so the surface must outlive it.
  const int byte =
      SDL_BYTEORDER == SDL_LIL_ENDIAN ? surface.format->Ashift / 8 : 3 - surface.format->Ashift / 8;
  return {static_cast<const std::uint8_t*>(surface.pixels) + byte, surface.pitch, 4, surface.w,
          surface.h};
}

void BlendInk(SDL_Surface& target, int x, int y, const Coverage& coverage, TColor ink) {
  const Span span = Clip(target, x, y, coverage);
  if (span.width <= 0 || span.rows <= 0)
    return;
  const bool locked = SDL_MUSTLOCK(&target) && SDL_LockSurface(&target) == 0;
  if (ByteAligned(*target.format))
    BlendBytes(target, x, y, coverage, span, ink);
  else if (target.format->BytesPerPixel >= 2)
    BlendAny(target, x, y, coverage, span, ink);
  if (locked)
    SDL_UnlockSurface(&target);
}

}  // namespace quorvel
