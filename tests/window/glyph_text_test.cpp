#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/sdl_pixels.h"
#include "window/blend.h"
#include "window/glyph_set.h"
#include "window/glyph_shapes.h"
#include "window/text.h"

namespace quorvel {
namespace {

// A frame of the game's format with a background that blending shows through.
SurfaceHandle Frame(int width, int height) {
  SurfaceHandle frame(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
  SDL_FillRect(frame.get(), nullptr, SDL_MapRGB(frame->format, 40, 90, 200));
  return frame;
}

// Clock texts, with kerned "11" pairs and runs among them, and the other characters.
const std::vector<std::string> kTexts{"0:00", "0:01", "0:11", "1:11",  "11:11",  "10:59",
                                      "11",   "111",  "1111", "59:59", "123:45", "7:07",
                                      "4:44", "0.11", "1.1",  "9",     ":",      "11:01"};

struct Face {
  const char* family;
  int points;
};

// The clock through its growth, and the best result at its size.
std::vector<Face> Faces() {
  std::vector<Face> faces;
  for (int points = 8; points <= 72; points += 4)
    faces.push_back({"Times New Roman", points});
  faces.push_back({"Times New Roman", 11});
  faces.push_back({"MS Sans Serif", 19});
  return faces;
}

// Every text composed from glyphs comes out byte for byte as the text renderer's
// own surface blended at the same place; none of them is rasterised.
TEST(GlyphText, ComposesTheTextRenderersPixels) {
  for (const Face& face : Faces()) {
    for (const int factor : {1, 2}) {
      SCOPED_TRACE(std::string(face.family) + " " + std::to_string(face.points) + " pt at " +
                   std::to_string(factor));
      TextRenderer text;
      const TFont font{face.family, face.points, Charset::Cyrillic, clLime};
      // The glyph set is made with a size's second text.
      text.Draw("0:00", font, factor, Frame(8, 8).get(), 0, 0);
      text.Measure("0:01", font, factor);
      for (const std::string& clock : kTexts) {
        SCOPED_TRACE(clock);
        const std::uint64_t rasterised = text.Rasterised();
        const SurfaceHandle composed = Frame(500, 240);
        text.Draw(clock, font, factor, composed.get(), 3, 2);
        EXPECT_EQ(text.Rasterised(), rasterised) << "rasterised, not composed";
        const Extent measured = text.Measure(clock, font, factor);

        const SurfaceHandle expected = Frame(500, 240);
        // The text renderer's surface for the whole text, as drawn before glyphs.
        const SDL_Surface* whole = text.Render(clock, font, factor);
        ASSERT_NE(whole, nullptr);
        BlendInk(*expected, 3, 2, AlphaOf(*whole), font.Color);
        EXPECT_TRUE(testing::SamePixels(*composed, *expected));
        EXPECT_EQ(measured,
                  (Extent{(whole->w + factor - 1) / factor, (whole->h + factor - 1) / factor}));
      }
    }
  }
}

// The set-up check: shapes that place any one pair otherwise than the text
// renderer does make no glyph set, so that face's texts are rasterised whole.
TEST(GlyphText, AFaceWhosePairsDifferMakesNoSet) {
  TextRenderer text;
  const ResolvedFont& serif = text.Resolve("Times New Roman");
  const std::optional<FaceData> bytes = SystemFonts().Load(serif);
  ASSERT_TRUE(bytes);
  const int pixels = 15;
  const FontHandle reference(TTF_OpenFontIndexRW(
      SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1, pixels, serif.Index));
  ASSERT_NE(reference, nullptr);
  const std::optional<GlyphShapes> shapes =
      ShapeGlyphs(bytes->data(), bytes->size(), serif.Index, pixels);
  ASSERT_TRUE(shapes);
  EXPECT_TRUE(GlyphSet::Make(*shapes, *reference));

  const std::size_t one = kGlyphCharacters.find('1');
  const std::size_t colon = kGlyphCharacters.find(':');
  struct Change {
    const char* what;
    std::function<void(GlyphShapes&)> apply;
  };
  const std::vector<Change> changes{
      {"\"11\" without its kerning",
       [&](GlyphShapes& s) { s.pairs[one][one].first = s.alone[one]; }},
      {"\"1:\" a pixel wider", [&](GlyphShapes& s) { s.pairs[one][colon].first.xAdvance += 64; }},
      {"\":\" a pixel lower after \"1\"",
       [&](GlyphShapes& s) { s.pairs[one][colon].second.yOffset -= 64; }},
      {"\"1\" with one pixel's coverage off by one",
       [&](GlyphShapes& s) { s.images[one].coverage.back() ^= 1; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    GlyphShapes changed = *shapes;
    change.apply(changed);
    EXPECT_FALSE(GlyphSet::Make(changed, *reference));
  }
}

}  // namespace
}  // namespace quorvel
