#include "window/blend.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/sdl_pixels.h"
#include "window/sdl_handles.h"

namespace quorvel {
namespace {

SurfaceHandle Filled(Uint32 format, int width, int height, TColor ground) {
  SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format));
  SDL_FillRect(surface.get(), nullptr, SDL_MapRGB(surface->format, ground.r, ground.g, ground.b));
  return surface;
}

Coverage Of(const std::vector<std::uint8_t>& bytes, int width, int rows) {
  return {bytes.data(), width, 1, width, rows};
}

// One pixel, worked by hand: the Linux desktop's pixels, which SDL's plain C
// blitter (the browser's) rounds otherwise in the rows marked.
TEST(BlendInk, GivesTheDesktopsPixels) {
  struct Row {
    std::uint8_t coverage;
    TColor ink;
    TColor under;
    TColor out;
  };
  const std::vector<Row> rows{
      {0, clRed, clAqua, clAqua},
      {255, clRed, clAqua, clRed},
      // 255 * 128 >> 8 = 127 and 255 * 127 >> 8 = 126 (plain C: 127 and 127).
      {128, clRed, clAqua, {127, 126, 126}},
      {128, clBlack, {255, 255, 255}, {126, 126, 126}},
      // 255 * 1 >> 8 = 0: the faintest ink leaves nothing of itself.
      {1, {255, 255, 255}, clBlack, clBlack},
      {254, clBlack, {255, 255, 255}, clBlack},
      // 200 * 100 >> 8 = 78, 40 * 155 >> 8 = 24.
      {100, {200, 200, 200}, {40, 40, 40}, {102, 102, 102}},
      {64, clBlue, clAqua, {0, 190, 253}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.coverage));
    const SurfaceHandle target = Filled(SDL_PIXELFORMAT_XRGB8888, 1, 1, r.under);
    const std::vector<std::uint8_t> ink{r.coverage};
    BlendInk(*target, 0, 0, Of(ink, 1, 1), r.ink);
    EXPECT_EQ(testing::ColorAt(*target, 0, 0), r.out);
  }
}

// Every 32-bit layout gets the same colours (the page's RGBA frame as the
// desktop's XRGB one), and so does a 24-bit one, which is mixed channel by
// channel rather than two channels at a time: at every coverage, over every
// level of the colour under it.
TEST(BlendInk, TheSameColoursInEveryLayout) {
  std::vector<std::uint8_t> ramp(256 * 256);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x)
      ramp[static_cast<std::size_t>(y * 256 + x)] = static_cast<std::uint8_t>(x);
  }
  const auto underAt = [](int y) {
    return TColor{static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(255 - y),
                  static_cast<std::uint8_t>(y * 7)};
  };
  const auto Blended = [&](Uint32 format, TColor ink) {
    SurfaceHandle target(SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 0, format));
    for (int y = 0; y < 256; ++y) {
      const TColor u = underAt(y);
      const SDL_Rect line{0, y, 256, 1};
      SDL_FillRect(target.get(), &line, SDL_MapRGB(target->format, u.r, u.g, u.b));
    }
    BlendInk(*target, 0, 0, Of(ramp, 256, 256), ink);
    return target;
  };
  for (const TColor ink : {clLime, clRed, clNavy, TColor{12, 200, 77}}) {
    const SurfaceHandle desktop = Blended(SDL_PIXELFORMAT_XRGB8888, ink);
    for (const Uint32 format : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888,
                                SDL_PIXELFORMAT_BGRX8888, SDL_PIXELFORMAT_RGB24}) {
      SCOPED_TRACE(SDL_GetPixelFormatName(format));
      const SurfaceHandle other = Blended(format, ink);
      int differing = 0;
      for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
          const Uint8* at = static_cast<const Uint8*>(other->pixels) + y * other->pitch +
                            x * other->format->BytesPerPixel;
          const Uint32 pixel = other->format->BytesPerPixel == 3
                                   ? Uint32{at[0]} | Uint32{at[1]} << 8 | Uint32{at[2]} << 16
                                   : *reinterpret_cast<const Uint32*>(at);
          TColor c;
          SDL_GetRGB(pixel, other->format, &c.r, &c.g, &c.b);
          differing += c == testing::ColorAt(*desktop, x, y) ? 0 : 1;
        }
      }
      EXPECT_EQ(differing, 0);
    }
  }
}

// Nothing outside the clip rectangle or the target changes, and the part inside
// is what blending the whole would give there.
TEST(BlendInk, KeepsToTheClip) {
  const std::vector<std::uint8_t> ink(6 * 4, 255);
  struct Case {
    const char* what;
    SDL_Rect clip;
    int x;
    int y;
  };
  const std::vector<Case> cases{
      {"inside", {0, 0, 10, 8}, 2, 2},
      {"clipped on every side", {3, 3, 3, 1}, 2, 2},
      {"off the top-left", {0, 0, 10, 8}, -3, -2},
      {"off the bottom-right", {0, 0, 10, 8}, 7, 6},
      {"wholly outside", {0, 0, 10, 8}, 12, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SurfaceHandle target = Filled(SDL_PIXELFORMAT_XRGB8888, 10, 8, clBlack);
    SDL_SetClipRect(target.get(), &c.clip);
    BlendInk(*target, c.x, c.y, Of(ink, 6, 4), clYellow);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 10; ++x) {
        const bool inClip =
            x >= c.clip.x && x < c.clip.x + c.clip.w && y >= c.clip.y && y < c.clip.y + c.clip.h;
        const bool inInk = x >= c.x && x < c.x + 6 && y >= c.y && y < c.y + 4;
        EXPECT_EQ(testing::ColorAt(*target, x, y), inClip && inInk ? clYellow : clBlack)
            << x << "," << y;
      }
    }
  }
}

// A rasterised text's alpha bytes are its coverage: blending them gives what
// blending a coverage map of the same bytes gives.
TEST(BlendInk, ReadsASurfacesAlphaAsCoverage) {
  const SurfaceHandle text(SDL_CreateRGBSurfaceWithFormat(0, 16, 3, 32, SDL_PIXELFORMAT_ARGB8888));
  std::vector<std::uint8_t> coverage(16 * 3);
  for (int y = 0; y < 3; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(text->pixels) + y * text->pitch);
    for (int x = 0; x < 16; ++x) {
      const auto a = static_cast<std::uint8_t>(x * 17 - y * 5 + 5);
      coverage[static_cast<std::size_t>(y * 16 + x)] = a;
      row[x] = Uint32{a} << 24 | 0x00FF00;
    }
  }
  const SurfaceHandle fromSurface = Filled(SDL_PIXELFORMAT_XRGB8888, 20, 5, clNavy);
  const SurfaceHandle fromBytes = Filled(SDL_PIXELFORMAT_XRGB8888, 20, 5, clNavy);
  BlendInk(*fromSurface, 1, 1, AlphaOf(*text), clLime);
  BlendInk(*fromBytes, 1, 1, Of(coverage, 16, 3), clLime);
  EXPECT_TRUE(testing::SamePixels(*fromSurface, *fromBytes));
  EXPECT_NE(testing::ColorAt(*fromBytes, 8, 2), clNavy);
}

}  // namespace
}  // namespace quorvel
