#include "window/glyph_shapes.h"

namespace quorvel {

// This build's SDL_ttf places glyphs without HarfBuzz, by FreeType's kerning and
// its own rounding; that is not modelled, so every text is rasterised whole.
const bool kShapesGlyphs = false;

std::optional<GlyphShapes> ShapeGlyphs(const unsigned char* /*bytes*/, std::size_t /*size*/,
                                       int /*index*/, int /*pixels*/) {
  return std::nullopt;
}

}  // namespace quorvel
