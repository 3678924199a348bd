#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tests/sdl_pixels.h"
#include "window/blend.h"
#include "window/text.h"

namespace quorvel {
namespace {

const TFont kClock{"Times New Roman", 8, Charset::Cyrillic, clLime};

TEST(TextRenderer, RendersTheMeasuredExtentInTheFontColor) {
  TextRenderer text;
  const TFont banner{"Times New Roman", 72, Charset::Cyrillic, clRed};
  const SDL_Surface* rendered = text.Render("ПРОИГРАЛ", banner);
  ASSERT_NE(rendered, nullptr);
  EXPECT_EQ(rendered->format->format, SDL_PIXELFORMAT_ARGB8888);
  const Extent extent = text.Measure("ПРОИГРАЛ", banner);
  EXPECT_EQ(rendered->w, extent.Width);
  EXPECT_EQ(rendered->h, extent.Height);

  int opaqueRed = 0;
  int opaqueOther = 0;
  int transparent = 0;
  for (int y = 0; y < rendered->h; ++y) {
    for (int x = 0; x < rendered->w; ++x) {
      std::uint8_t a = 0;
      const TColor c = testing::ColorAt(*rendered, x, y, &a);
      if (a == 0)
        ++transparent;
      else if (a == 255)
        ++(c == clRed ? opaqueRed : opaqueOther);
    }
  }
  EXPECT_GT(opaqueRed, 1000);
  EXPECT_EQ(opaqueOther, 0);
  EXPECT_GT(transparent, 1000);
}

TEST(TextRenderer, RasterisesOnlyWhatChanged) {
  TextRenderer text;
  const SDL_Surface* first = text.Render("0:00", kClock);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(text.Render("0:00", kClock), first);
  EXPECT_EQ(text.Rasterised(), 1u);

  TFont grey = kClock;
  grey.Color = clGray;
  TFont larger = kClock;
  larger.Size = 12;
  text.Render("0:01", kClock);
  text.Render("0:00", grey);
  const SDL_Surface* big = text.Render("0:00", larger);
  EXPECT_EQ(text.Rasterised(), 4u);
  EXPECT_GT(big->h, first->h);
  EXPECT_EQ(text.Render("0:00", kClock), first);
  EXPECT_EQ(text.Rasterised(), 4u);
}

TEST(TextRenderer, EmptyTextHasALineButNoPixels) {
  TextRenderer text;
  EXPECT_EQ(text.Render("", kClock), nullptr);
  const Extent empty = text.Measure("", kClock);
  EXPECT_EQ(empty.Width, 0);
  EXPECT_EQ(empty.Height, text.Measure("0:00", kClock).Height);
}

// Caches bounded by bytes: what the frame being painted uses stays, even over the
// budget; at the next frame the least recently used goes first.
TEST(TextRenderer, EvictsByBytesButNeverWhatTheFrameUses) {
  const TFont banner{"Times New Roman", 72, Charset::Cyrillic, clRed};
  TextRenderer text(SystemFonts(), TextBudget{.texts = 300 * 1024, .fonts = 600 * 1024});
  text.StartFrame();
  const SDL_Surface* first = text.Render("ПРОИГРАЛ", banner);
  const SDL_Surface* second = text.Render("Ещё Раз ?!?", banner);
  ASSERT_GT(text.TextBytes(), std::size_t{300 * 1024});  // over, both in use
  EXPECT_EQ(text.Render("ПРОИГРАЛ", banner), first);
  EXPECT_EQ(text.Rasterised(), 2u);

  text.StartFrame();
  text.Render("Ещё Раз ?!?", banner);  // used again: now the more recent
  text.StartFrame();
  text.Render("0:00", banner);
  EXPECT_LE(text.TextBytes(), std::size_t{300 * 1024});
  EXPECT_EQ(text.Render("Ещё Раз ?!?", banner), second);  // kept
  EXPECT_EQ(text.Rasterised(), 3u);
  text.Render("ПРОИГРАЛ", banner);  // evicted, so drawn again
  EXPECT_EQ(text.Rasterised(), 4u);

  // The clock's growth: seventeen sizes, few of them open at a time.
  for (int points = 8; points <= 72; points += 4) {
    text.StartFrame();
    text.Measure("0:07", TFont{"Times New Roman", points, Charset::Cyrillic, clLime});
  }
  EXPECT_LE(text.FontBytes(), std::size_t{600 * 1024});
  EXPECT_GE(text.OpenSizes(), 1u);
  EXPECT_LT(text.OpenSizes(), 17u);
}

// A long game: a thousand clock texts through a budget that holds a few dozen.
TEST(TextRenderer, FindsItsRecentTextsAmongManyEvicted) {
  const TFont clock{"MS Sans Serif", 8, Charset::Cyrillic, clLime};
  TextRenderer text(SystemFonts(), TextBudget{.texts = 32 * 1024});
  std::vector<const SDL_Surface*> drawn;
  for (int second = 0; second < 1000; ++second) {
    text.StartFrame();
    drawn.push_back(
        text.Render(std::to_string(second / 60) + ":" + std::to_string(second % 60), clock));
  }
  EXPECT_EQ(text.Rasterised(), 1000u);
  EXPECT_LE(text.TextBytes(), std::size_t{32 * 1024});
  text.StartFrame();
  EXPECT_EQ(text.Render("16:39", clock), drawn[999]);
  EXPECT_EQ(text.Render("16:30", clock), drawn[990]);
  EXPECT_EQ(text.Rasterised(), 1000u);
  text.Render("0:0", clock);  // long evicted
  EXPECT_EQ(text.Rasterised(), 1001u);
}

// A frame filled with `ground`, clipped to part of where the text goes.
SurfaceHandle Ground(Uint32 format, TColor ground) {
  SurfaceHandle frame(SDL_CreateRGBSurfaceWithFormat(0, 420, 240, 32, format));
  SDL_FillRect(frame.get(), nullptr, SDL_MapRGB(frame->format, ground.r, ground.g, ground.b));
  const SDL_Rect clip{9, 5, 300, 21};
  SDL_SetClipRect(frame.get(), &clip);
  return frame;
}

// A text drawn on a colour is copied from an image of it blended there once: every
// time, at either factor, in either of the frames' formats and as the colour under
// it changes, the pixels are those of blending the text's own surface there, the
// clip kept; large texts are blended as they stand.
TEST(TextRenderer, ATextOnOneColourGivesThePixelsOfBlendingItThere) {
  const std::vector<std::pair<std::string, TFont>> texts{
      {"Лучший Результат", TFont{"MS Sans Serif", 19, Charset::Default, clBlue}},
      {"X", TFont{"MS Sans Serif", 16, Charset::Default, clGray}},
      {"ПРОИГРАЛ", TFont{"Times New Roman", 96, Charset::Cyrillic, clRed}},
  };
  for (const Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888}) {
    for (const int factor : {1, 2}) {
      TextRenderer text;
      for (const auto& [caption, font] : texts) {
        for (const TColor ground : {clBlack, clAqua, clAqua, clBlack}) {
          SCOPED_TRACE(caption + " at " + std::to_string(factor) + " on " +
                       std::to_string(ground.g) + " in " + SDL_GetPixelFormatName(format));
          const SurfaceHandle expected = Ground(format, ground);
          const SDL_Surface* whole = text.Render(caption, font, factor);
          ASSERT_NE(whole, nullptr);
          BlendInk(*expected, -4, 2, AlphaOf(*whole), font.Color);
          const std::uint64_t rasterised = text.Rasterised();
          const SurfaceHandle drawn = Ground(format, ground);
          text.DrawOn(ground, caption, font, factor, drawn.get(), -4, 2);
          EXPECT_TRUE(testing::SamePixels(*drawn, *expected));
          EXPECT_EQ(text.Rasterised(), rasterised);
        }
      }
    }
  }
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// However large the byte budget, the cache keeps a bounded number of texts, the
// most recent; measuring a text lays it out without rasterising it.
TEST(TextRenderer, KeepsABoundedNumberOfTextsAndMeasuresWithoutRasterising) {
  const TFont label{"MS Sans Serif", 19, Charset::Cyrillic, clBlue};
  TextRenderer text(SystemFonts(), TextBudget{.texts = std::size_t{64} << 20, .textCount = 8});
  std::vector<const SDL_Surface*> drawn;
  for (int n = 0; n < 50; ++n) {
    text.StartFrame();
    drawn.push_back(text.Render("Результат " + std::to_string(n), label));
  }
  EXPECT_EQ(text.TextCount(), 8u);
  text.StartFrame();
  EXPECT_EQ(text.Render("Результат 49", label), drawn[49]);
  EXPECT_EQ(text.Render("Результат 42", label), drawn[42]);
  EXPECT_EQ(text.Rasterised(), 50u);

  const Extent measured = text.Measure("Лучший Результат", label);
  EXPECT_EQ(text.Rasterised(), 50u);
  const SDL_Surface* rendered = text.Render("Лучший Результат", label);
  EXPECT_EQ(measured, (Extent{rendered->w, rendered->h}));
}

}  // namespace
}  // namespace quorvel
