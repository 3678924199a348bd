#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "rules/color.h"
#include "rules/components.h"
#include "window/glyph_shapes.h"
#include "window/sdl_handles.h"

namespace quorvel {

// The characters of kGlyphCharacters at one face and size, as images, with the
// shaper's placement of each pair, so that a text of them is composed straight
// onto the frame: the same pixels as the text renderer's surface blended there,
// without shaping, rasterising or a surface for the text.
class GlyphSet {
 public:
  // Whether every character of `utf8` is one of the set (and it has any).
  static bool Covers(std::string_view utf8);

  // The set for the face `reference` was opened from, or empty when any single
  // character or pair composed from `shapes` differs from what `reference`
  // renders: then that face's texts are rasterised whole.
  static std::optional<GlyphSet> Make(const GlyphShapes& shapes, TTF_Font& reference);

  // The text's extent in pixels, as the text renderer's surface for it would have.
  Extent Measure(std::string_view utf8) const;
  // Blends the text in `color` onto `target` with its top-left at (x, y), within
  // the target's clip rectangle, each glyph's coverage straight onto the frame.
  void Draw(std::string_view utf8, TColor color, SDL_Surface* target, int x, int y);

  // What the set holds, in bytes.
  std::size_t Bytes() const;

 private:
  explicit GlyphSet(const GlyphShapes& shapes, int ascent, int height);
  // Lays the text out as the text renderer does; calls place(glyph, x, y) with
  // each glyph image's top-left in the text's own box, and returns the box.
  template <typename Place>
  Extent Lay(std::string_view utf8, Place place) const;
  // The glyph images, first-composed the text renderer's way, equal to its own?
  bool Matches(std::string_view utf8, TTF_Font& reference) const;

  std::array<GlyphImage, kGlyphCount> images_;
  std::array<GlyphPlacement, kGlyphCount> alone_;
  std::array<std::array<GlyphShapes::Pair, kGlyphCount>, kGlyphCount> pairs_;
  int ascent_ = 0;
  int height_ = 0;
};

}  // namespace quorvel
