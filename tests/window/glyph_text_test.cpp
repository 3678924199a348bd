#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "window/text.h"

namespace quorvel {
namespace {

// A frame of the game's format with a background that blending shows through.
SurfaceHandle Frame(int width, int height) {
  SurfaceHandle frame(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
  SDL_FillRect(frame.get(), nullptr, SDL_MapRGB(frame->format, 40, 90, 200));
  return frame;
}

bool SamePixels(const SDL_Surface& a, const SDL_Surface& b) {
  for (int y = 0; y < a.h; ++y) {
    if (std::memcmp(static_cast<const Uint8*>(a.pixels) + y * a.pitch,
                    static_cast<const Uint8*>(b.pixels) + y * b.pitch,
                    static_cast<std::size_t>(a.w) * 4) != 0)
      return false;
  }
  return true;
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
        SDL_Rect at{3, 2, whole->w, whole->h};
        SDL_BlitSurface(const_cast<SDL_Surface*>(whole), nullptr, expected.get(), &at);
        EXPECT_TRUE(SamePixels(*composed, *expected));
        EXPECT_EQ(measured,
                  (Extent{(whole->w + factor - 1) / factor, (whole->h + factor - 1) / factor}));
      }
    }
  }
}

}  // namespace
}  // namespace quorvel
