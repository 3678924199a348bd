/*
 * Turns a font file's bytes into the images and placements that GlyphSet composes texts from.
 * ShapeGlyphs opens and sizes the face with FreeType, then lays a HarfBuzz font over it. Shape
 * yields glyph ids and placements, and Rasterise draws the glyph a character gets on its own. Both
 * work on the same face, so an id from one is valid in the other. Where a step reports failure the
 * whole set is dropped.
 */
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <memory>

#include "window/glyph_shapes.h"
#include "window/handle.h"

namespace quorvel {
namespace {

// SDL_ttf built with HarfBuzz: FreeType's hinted outlines at the size in pixels
// (72 dpi), HarfBuzz over the same face with the same load flags, left to right,
// kerning on.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;

using LibraryHandle = std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)>;
using FaceHandle = std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)>;
using HbFont = Handle<hb_font_t, hb_font_destroy>;
using HbBuffer = Handle<hb_buffer_t, hb_buffer_destroy>;

struct Shaped {
  unsigned glyph = 0;
  GlyphPlacement placement;
};

// The glyphs of `text`; false when the shaper does not give one glyph a character.
bool Shape(hb_font_t* font, hb_buffer_t* buffer, const char* text, int length, Shaped* out) {
  // Clearing also resets direction, script and language, so they are set again for each text.
  hb_buffer_clear_contents(buffer);
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, HB_SCRIPT_UNKNOWN);
  hb_buffer_guess_segment_properties(buffer);
  hb_buffer_add_utf8(buffer, text, length, 0, length);
  const hb_feature_t kerning{HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START,
                             HB_FEATURE_GLOBAL_END};
  hb_shape(font, buffer, &kerning, 1);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
  if (count != static_cast<unsigned>(length))
    return false;
  // After shaping, codepoint holds the glyph's index in the face, no longer the character.
  for (unsigned g = 0; g < count; ++g)
    out[g] = {info[g].codepoint,
              {position[g].x_advance, position[g].x_offset, position[g].y_offset}};
  return true;
}

bool Rasterise(FT_Face face, unsigned glyph, GlyphImage& image) {
  if (FT_Load_Glyph(face, glyph, kLoadFlags) != 0 ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
    return false;
  // The face has a single slot that the next load overwrites, so the coverage is copied out.
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows != 0)
    return false;
  image.left = slot->bitmap_left;
  image.top = slot->bitmap_top;
  image.width = static_cast<int>(bitmap.width);
  image.rows = static_cast<int>(bitmap.rows);
  image.coverage.resize(static_cast<std::size_t>(image.width) *
                        static_cast<std::size_t>(image.rows));
  for (int y = 0; y < image.rows; ++y) {
    // FreeType's rows lie pitch bytes apart, which can exceed the width; the copy is packed.
    const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    std::copy(line, line + image.width,
              image.coverage.begin() + static_cast<std::ptrdiff_t>(y) * image.width);
  }
  return true;
}

}  // namespace

std::optional<GlyphShapes> ShapeGlyphs(const unsigned char* bytes, std::size_t size, int index,
                                       int pixels) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0)
    return std::nullopt;
  // Handles are released in reverse order: HarfBuzz's font, then the face, then the library that
  // owns it.
  const LibraryHandle ownLibrary(library, FT_Done_FreeType);
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, bytes, static_cast<FT_Long>(size), index, &face) != 0)
    return std::nullopt;
  const FaceHandle ownFace(face, FT_Done_Face);
  // The size is in 26.6 points and zero resolution means 72 dpi, so a point is a pixel: 12 pixels
  // pass as 768.
  if (!FT_IS_SCALABLE(face) || FT_Set_Char_Size(face, 0, pixels * 64, 0, 0) != 0)
    return std::nullopt;
  // Created after the size is set, because HarfBuzz takes its scale from the face here.
  const HbFont font(hb_ft_font_create_referenced(face));
  const HbBuffer buffer(hb_buffer_create());
  if (!font || !buffer)
    return std::nullopt;
  hb_ft_font_set_load_flags(font.get(), kLoadFlags);

  auto shapes = std::make_unique<GlyphShapes>();
  for (std::size_t a = 0; a < kGlyphCount; ++a) {
    Shaped alone[1];
    if (!Shape(font.get(), buffer.get(), &kGlyphCharacters[a], 1, alone) ||
        !Rasterise(face, alone[0].glyph, shapes->images[a]))
      return std::nullopt;
    shapes->alone[a] = alone[0].placement;
    for (std::size_t b = 0; b < kGlyphCount; ++b) {
      const char text[2]{kGlyphCharacters[a], kGlyphCharacters[b]};
      Shaped pair[2];
      if (!Shape(font.get(), buffer.get(), text, 2, pair))
        return std::nullopt;
      // A pair gives placements alone; if its glyphs differ from the single ones,
      // GlyphSet::Matches sees it in the pixels.
      shapes->pairs[a][b] = {pair[0].placement, pair[1].placement};
    }
  }
  return std::move(*shapes);
}

}  // namespace quorvel
