#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "rules/color.h"
#include "tests/sdl_pixels.h"
#include "window/window_icon.h"

namespace quorvel {
namespace {

std::string Hex(TColor c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// Points of the 64-pixel picture, a whole pixel clear of every edge.
struct Sample {
  const char* what;
  double x;
  double y;
  TColor color;
};
constexpr std::array kSamples{
    Sample{"top band, left", 4, 4, clBlack},
    Sample{"top band, right", 60, 16, clBlack},
    Sample{"field, left of the pointer", 8, 32, clAqua},
    Sample{"field, right of the pointer", 56, 30, clAqua},
    Sample{"pointer, on the field", 29, 33, clWhite},
    Sample{"pointer's tail, below the field", 34.5, 43.5, clWhite},
    Sample{"pointer's outline, on the field", 26, 36, clBlack},
    Sample{"bottom band", 10, 56, clBlack},
};

TEST(WindowIcon, ShowsTheBandsAndThePointerOpaqueAt64Pixels) {
  const SurfaceHandle icon = WindowIcon();
  ASSERT_TRUE(icon) << SDL_GetError();
  ASSERT_EQ(icon->w, 64);
  ASSERT_EQ(icon->h, 64);
  for (const Sample& s : kSamples) {
    std::uint8_t alpha = 0;
    const TColor seen =
        testing::ColorAt(*icon, static_cast<int>(s.x), static_cast<int>(s.y), &alpha);
    EXPECT_EQ(Hex(seen), Hex(s.color)) << s.what;
    EXPECT_EQ(alpha, 255) << s.what;
  }
}

// Rendered, not drawn in hard pixels: across the pointer's slanted edge rows go
// white, greys, black, dark aquas, aqua, and nothing that is not a mix of those.
TEST(WindowIcon, EdgesBlendBetweenTheColorsTheyJoin) {
  const SurfaceHandle icon = WindowIcon();
  ASSERT_TRUE(icon);
  int greys = 0;
  int darkAquas = 0;
  for (const int y : {33, 34, 35}) {
    for (int x = 30; x < 42; ++x) {
      std::uint8_t alpha = 0;
      const TColor c = testing::ColorAt(*icon, x, y, &alpha);
      ASSERT_EQ(c.g, c.b) << x << ", " << y << ": " << Hex(c);
      // A mix of white, black and aqua has no more red than green.
      ASSERT_LE(c.r, c.g) << x << ", " << y << ": " << Hex(c);
      if (c.g != 0 && c.g != 255 && c.r == c.g)
        ++greys;
      if (c.g != 0 && c.g != 255 && c.r == 0)
        ++darkAquas;
    }
  }
  EXPECT_GT(greys, 0) << "a hard edge between the pointer and its outline";
  EXPECT_GT(darkAquas, 0) << "a hard edge between the outline and the field";
}

}  // namespace
}  // namespace quorvel
