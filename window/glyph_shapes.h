#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel {

// The characters that changing texts (the clock, the best result) are made of.
inline constexpr std::string_view kGlyphCharacters = "0123456789:.";
inline constexpr std::size_t kGlyphCount = kGlyphCharacters.size();

// One character's coverage as the rasteriser gives it: `rows` lines of `width`
// bytes, its top-left at (left, -top) from the pen on the baseline.
struct GlyphImage {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> coverage;
};

// Where the shaper puts a glyph, in 26.6 fixed point as it reports it.
struct GlyphPlacement {
  int xAdvance = 0;
  int xOffset = 0;
  int yOffset = 0;
  friend bool operator==(const GlyphPlacement&, const GlyphPlacement&) = default;
};

// What the platform's shaper and rasteriser make of the characters at one size:
// each alone, and each pair, which is where kerning shows.
struct GlyphShapes {
  std::array<GlyphImage, kGlyphCount> images;
  std::array<GlyphPlacement, kGlyphCount> alone;
  struct Pair {
    GlyphPlacement first;
    GlyphPlacement second;
  };
  std::array<std::array<Pair, kGlyphCount>, kGlyphCount> pairs;  // [first][second]
};

// Shapes and rasterises the characters as the text renderer (SDL_ttf with
// HarfBuzz) does, from the font file's bytes at `pixels` pixels; empty where the
// face cannot be shaped so (then its texts are rasterised whole).
std::optional<GlyphShapes> ShapeGlyphs(const unsigned char* bytes, std::size_t size, int index,
                                       int pixels);

}  // namespace quorvel
