/*
 * Turns a text, a font and a scale factor into a size or into pixels on a target surface, keeping
 * what is costly to make. A family name is resolved to a font file, whose bytes are loaded once
 * and opened at a pixel size; the text is then composed from that size's glyph set or rasterised
 * whole into a cached surface. Open sizes and rasterised texts sit in two lists ordered by use,
 * each with a running byte total. Eviction spares entries used in the current frame, so nothing is
 * evicted unless StartFrame is called between frames.
 */
#include "window/text.h"

#include <algorithm>
#include <limits>

#include "desktop/scale_factor.h"
#include "window/blend.h"

namespace quorvel {
namespace {

// What FreeType and SDL_ttf hold for one open size: the face's tables (about
// 45 KB, measured for Liberation) and the cache of rasterised glyphs, taken as a
// couple of dozen glyphs of about the size's square each.
std::size_t OpenSizeBytes(int pixels) {
  const auto side = static_cast<std::size_t>(std::max(pixels, 1));
  // At 100 pixels this gives 49152 + 240000 = 289152 bytes, so two such sizes already exceed the
  // default font budget of 524288.
  return 48 * 1024 + 24 * side * side;
}

std::size_t SurfaceBytes(const SDL_Surface& surface) {
  // The pitch counts any padding at the row ends: 50 rows of 800 bytes cost 40000 bytes plus the
  // struct.
  return sizeof(SDL_Surface) +
         static_cast<std::size_t>(surface.pitch) * static_cast<std::size_t>(surface.h);
}

std::string NoFontMessage(std::string_view family) {
  std::string tried;
  for (const std::string_view substitute : MetricCompatible(family))
    tried += std::string(substitute) + ", ";
  return "no font with Russian letters for \"" + std::string(family) + "\" (tried " + tried +
         "and any fallback)";
}

// The code points of a UTF-8 text; an invalid sequence gives U+FFFD, which no
// caption of the form holds.
std::vector<Uint32> CodePoints(std::string_view utf8) {
  std::vector<Uint32> points;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    // Every other lead byte falls to 4, stray continuation bytes included; the range test below
    // rejects those.
    const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : 4;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For D0 96
    // the lead leaves 0x10, and the loop makes 0x10 << 6 | 0x16 = U+0416.
    Uint32 point = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
    // C0 and C1 could only begin overlong forms, and leads above F4 lie beyond U+10FFFF. The
    // length test keeps the loop from reading past the end.
    bool valid = lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4 && at + length <= utf8.size());
    for (std::size_t i = 1; valid && i < length; ++i) {
      const auto next = static_cast<unsigned char>(utf8[at + i]);
      valid = next >> 6 == 0x2;
      point = point << 6 | (next & 0x3Fu);
    }
    points.push_back(valid ? point : 0xFFFD);
    // Only one byte is skipped after an invalid sequence, so D0 41 gives U+FFFD and then still the
    // letter A.
    at += valid ? length : 1;
  }
  return points;
}

bool HasInk(const SDL_Surface& surface) {
  // Blended text is 32-bit ARGB: alpha in the top byte.
  for (int y = 0; y < surface.h; ++y) {
    // The pitch is in bytes, so the row is found through a byte pointer before the cast to pixels.
    const auto* row = reinterpret_cast<const Uint32*>(
        static_cast<const Uint8*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch);
    for (int x = 0; x < surface.w; ++x) {
      if ((row[x] >> 24) != 0)
        return true;
    }
  }
  return false;
}

}  // namespace

TextRenderer::TextRenderer() : TextRenderer(SystemFonts()) {}

TextRenderer::TextRenderer(FontSystem fonts, TextBudget budget)
    : fonts_(std::move(fonts)), budget_(budget) {}

// Runs before the new entry is added, hence the >= on the count: at a limit of 48 a full list
// drops to 47. An entry larger than the whole budget drives out everything from earlier frames and
// is still added by the caller.
template <typename Entry>
void TextRenderer::MakeRoom(std::list<Entry>& entries, std::size_t& held, std::size_t budget,
                            std::size_t count, std::size_t incoming) {
  while (!entries.empty() && (held + incoming > budget || entries.size() >= count)) {
    // The back is the least recently used; when it was used in this frame, so
    // was every other entry.
    if (entries.back().use.frame == frame_)
      return;
    // The entry's bytes include what was charged to it later, such as a glyph set or a grounded
    // copy, so the total stays the sum over the list.
    held -= entries.back().use.bytes;
    entries.pop_back();
  }
}

// The reference stays good because map nodes do not move and nothing is erased from `resolved_`. A
// failure is not remembered, so the next call asks again.
const ResolvedFont& TextRenderer::Resolve(std::string_view family) {
  if (const auto found = resolved_.find(family); found != resolved_.end())
    return found->second;
  std::optional<ResolvedFont> chosen = ChooseFont(family, fonts_.Query);
  if (!chosen)
    throw FontError(NoFontMessage(family));
  return resolved_.emplace(std::string(family), std::move(*chosen)).first->second;
}

void TextRenderer::Prove(std::string_view utf8, const TFont& font, int factor) {
  const ResolvedFont& face = Resolve(font.Name);
  const auto cannot = [&](const std::string& why) {
    return FontError("the font " + face.File + " for \"" + font.Name + "\" cannot draw \"" +
                     std::string(utf8) + "\": " + why);
  };
  TTF_Font& opened = *Open(font, factor).font;
  const SDL_Color color{font.Color.r, font.Color.g, font.Color.b, SDL_ALPHA_OPAQUE};
  // Glyph by glyph: a face cut short draws some glyphs and leaves others empty.
  bool blank = true;
  for (const Uint32 point : CodePoints(utf8)) {
    // A space leaves no ink by nature, so it is the one character exempt from the glyph tests.
    if (point == ' ')
      continue;
    blank = false;
    char name[16];
    SDL_snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(point));
    // Tested before drawing, since a placeholder box drawn for a missing glyph would pass as ink.
    if (TTF_GlyphIsProvided32(&opened, point) == 0)
      throw cannot(std::string("it has no glyph for ") + name);
    const SurfaceHandle glyph(TTF_RenderGlyph32_Blended(&opened, point, color));
    if (!glyph)
      throw cannot(std::string(name) + ": " + TTF_GetError());
    if (!HasInk(*glyph))
      throw cannot(std::string("its glyph for ") + name + " leaves no ink");
  }
  const SDL_Surface* rendered = nullptr;
  // FontError derives from runtime_error, so its handler must come first: it keeps its own
  // message, while other failures are reworded to name the face.
  try {
    rendered = Render(utf8, font, factor);
  } catch (const FontError&) {
    throw;
  } catch (const std::runtime_error&) {
    throw cannot(TTF_GetError());
  }
  if (!blank && rendered == nullptr)
    throw cannot("it draws nothing");
}

// Colour is no part of the key, as it only matters when drawing. List nodes keep their address
// when spliced, so the reference holds until the entry is evicted, which cannot happen within the
// frame.
TextRenderer::OpenSize& TextRenderer::Open(const TFont& font, int factor) {
  const ResolvedFont& resolved = Resolve(font.Name);
  const int pixels = FormScale::Whole(factor).ToPixels(PointsToPixels(font.Size));
  const auto found = std::find_if(open_.begin(), open_.end(), [&](const OpenSize& o) {
    return o.pixels == pixels && o.file == resolved.File;
  });
  if (found != open_.end()) {
    Touch(open_, found);
    return open_.front();
  }
  const FaceData& bytes = Bytes(resolved);
  // The bytes outlive every font opened from them; SDL frees the reader with the font.
  SDL_RWops* reader = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 hands the reader to SDL_ttf, which frees it even when opening fails.
  FontHandle opened(reader == nullptr ? nullptr
                                      : TTF_OpenFontIndexRW(reader, 1, pixels, resolved.Index));
  if (!opened)
    throw FontError("cannot open " + resolved.File + " for \"" + font.Name +
                    "\": " + TTF_GetError());
  const std::size_t cost = OpenSizeBytes(pixels);
  // Open sizes are limited by bytes alone, so the count is set out of reach. Evicting only after a
  // successful open means a failure costs no cached size.
  MakeRoom(open_, fontBytes_, budget_.fonts, std::numeric_limits<std::size_t>::max(), cost);
  OpenSize entry{resolved.File, pixels, std::move(opened), {frame_, cost}, {}, false, {}};
  fontBytes_ += cost;
  open_.push_front(std::move(entry));
  return open_.front();
}

// nullptr tells the caller to use a whole rasterised text instead. For covered texts A, A, B at
// one size, the first two calls give nullptr and B triggers the making of the set.
GlyphSet* TextRenderer::Glyphs(std::string_view utf8, const TFont& font, int factor) {
  if (!GlyphSet::Covers(utf8))
    return nullptr;
  OpenSize& size = Open(font, factor);
  if (!size.glyphsTried) {
    if (size.firstText.empty() || size.firstText == utf8) {
      size.firstText.assign(utf8);
      return nullptr;
    }
    // Set before the attempt, so a face that yields no set is not tried again while this size
    // stays open.
    size.glyphsTried = true;
    const ResolvedFont& resolved = Resolve(font.Name);
    const FaceData& bytes = Bytes(resolved);
    if (const std::optional<GlyphShapes> shapes =
            ShapeGlyphs(bytes.data(), bytes.size(), resolved.Index, size.pixels))
      size.glyphs = GlyphSet::Make(*shapes, *size.font);
    if (size.glyphs) {
      // Charged to the entry and the total alike, so eviction takes back the same sum. No room is
      // made here; the total may exceed the budget until another size is opened.
      const std::size_t cost = size.glyphs->Bytes();
      size.use.bytes += cost;
      fontBytes_ += cost;
    }
  }
  return size.glyphs ? &*size.glyphs : nullptr;
}

// Entries are never erased, because open fonts read from these bytes for as long as they live.
const FaceData& TextRenderer::Bytes(const ResolvedFont& face) {
  if (const auto found = bytes_.find(face.File); found != bytes_.end())
    return found->second;
  std::optional<FaceData> loaded = fonts_.Load(face);
  if (!loaded || loaded->empty())
    throw FontError("cannot read " + face.File + " for \"" + face.Family + "\"");
  return bytes_.emplace(face.File, std::move(*loaded)).first->second;
}

Extent TextRenderer::Measure(std::string_view utf8, const TFont& font, int factor) {
  const auto inForm = [scale = FormScale::Whole(factor)](int pixels) {
    return scale.FormOfPixels(pixels);
  };
  // Measuring also counts as a use of the text: measuring one and then drawing another is enough
  // to have the glyph set made.
  if (const GlyphSet* glyphs = Glyphs(utf8, font, factor)) {
    const Extent extent = glyphs->Measure(utf8);
    return {inForm(extent.Width), inForm(extent.Height)};
  }
  TTF_Font& face = *Open(font, factor).font;
  // An empty caption has no width but still one line's height.
  if (utf8.empty())
    return {0, inForm(TTF_FontHeight(&face))};
  // The extent the text renderer gives its surface for this text.
  scratch_.assign(utf8);
  int width = 0;
  int height = 0;
  if (TTF_SizeUTF8(&face, scratch_.c_str(), &width, &height) != 0)
    throw std::runtime_error("cannot measure \"" + scratch_ + "\": " + TTF_GetError());
  return {inForm(width), inForm(height)};
}

void TextRenderer::Draw(std::string_view utf8, const TFont& font, int factor, SDL_Surface* target,
                        int x, int y) {
  if (GlyphSet* glyphs = Glyphs(utf8, font, factor)) {
    glyphs->Draw(utf8, font.Color, target, x, y);
  } else if (const SDL_Surface* rendered = Render(utf8, font, factor)) {
    // The text was rasterised in its colour onto a transparent background: its
    // alpha is the coverage.
    BlendInk(*target, x, y, AlphaOf(*rendered), font.Color);
  }
}

void TextRenderer::DrawOn(TColor ground, std::string_view utf8, const TFont& font, int factor,
                          SDL_Surface* target, int x, int y) {
  // Larger texts (the banner, the about screen) show for a while and rarely move
  // under the damage; a copy of each would only take memory.
  constexpr int kLargestGrounded = 16 * 1024;  // pixels
  // Composed texts have no entry in `rendered_`, so there is nothing to attach a grounded copy to.
  if (Glyphs(utf8, font, factor) != nullptr) {
    Draw(utf8, font, factor, target, x, y);
    return;
  }
  Rendered* entry = Find(utf8, font, factor);
  if (entry == nullptr)
    return;
  SDL_Surface& rendered = *entry->surface;
  // A text of 200 by 80 (16000 pixels) gets a copy; one of 200 by 82 (16400) is blended each time.
  if (rendered.w * rendered.h > kLargestGrounded) {
    BlendInk(*target, x, y, AlphaOf(rendered), font.Color);
    return;
  }
  const Uint32 format = target->format->format;
  // An entry holds one copy, so a text drawn alternately on two colours is blended anew at each
  // change.
  if (!entry->grounded || entry->grounded->ground != ground || entry->grounded->format != format) {
    SurfaceHandle made(SDL_CreateRGBSurfaceWithFormat(0, rendered.w, rendered.h,
                                                      target->format->BitsPerPixel, format));
    if (!made)
      throw std::runtime_error(std::string("cannot make a text image: ") + SDL_GetError());
    // Blended as onto the target, whose pixels there are `ground`.
    SDL_FillRect(made.get(), nullptr, SDL_MapRGB(made->format, ground.r, ground.g, ground.b));
    BlendInk(*made, 0, 0, AlphaOf(rendered), font.Color);
    // SDL turns blending on for new surfaces with an alpha channel; without it the blit is a plain
    // copy.
    SDL_SetSurfaceBlendMode(made.get(), SDL_BLENDMODE_NONE);
    // A later copy replaces the earlier one, so the entry is charged only for the first.
    if (!entry->grounded) {
      const std::size_t cost = SurfaceBytes(*made);
      entry->use.bytes += cost;
      textBytes_ += cost;
    }
    entry->grounded = Grounded{ground, format, std::move(made)};
  }
  // SDL writes the clipped rectangle back into `at`, so it has to be a local, modifiable one.
  SDL_Rect at{x, y, rendered.w, rendered.h};
  SDL_BlitSurface(entry->grounded->surface.get(), nullptr, target, &at);
}

const SDL_Surface* TextRenderer::Render(std::string_view utf8, const TFont& font, int factor) {
  const Rendered* entry = Find(utf8, font, factor);
  return entry != nullptr ? entry->surface.get() : nullptr;
}

TextRenderer::Rendered* TextRenderer::Find(std::string_view utf8, const TFont& font, int factor) {
  if (utf8.empty())
    return nullptr;
  const auto cached = std::find_if(rendered_.begin(), rendered_.end(), [&](const Rendered& r) {
    return r.factor == factor && r.text == utf8 && r.font == font;
  });
  if (cached != rendered_.end()) {
    Touch(rendered_, cached);
    return &rendered_.front();
  }
  const SDL_Color color{font.Color.r, font.Color.g, font.Color.b, SDL_ALPHA_OPAQUE};
  // A cache hit returns before this, so a size can be evicted while its texts are still being
  // drawn from their surfaces.
  TTF_Font& face = *Open(font, factor).font;
  scratch_.assign(utf8);
  SurfaceHandle surface(TTF_RenderUTF8_Blended(&face, scratch_.c_str(), color));
  if (!surface)
    throw std::runtime_error("cannot draw \"" + scratch_ + "\": " + TTF_GetError());
  SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_BLEND);
  ++rasterised_;
  const std::size_t cost = SurfaceBytes(*surface);
  // The cost is known only from the finished surface, so room is made after rasterising and before
  // adding.
  MakeRoom(rendered_, textBytes_, budget_.texts, budget_.textCount, cost);
  textBytes_ += cost;
  rendered_.push_front(
      Rendered{std::string(utf8), font, factor, std::move(surface), {frame_, cost}, {}});
  return &rendered_.front();
}

}  // namespace quorvel
