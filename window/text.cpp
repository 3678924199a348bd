#include "window/text.h"

#include <algorithm>

namespace quorvel {
namespace {

// What FreeType and SDL_ttf hold for one open size: the face's tables (about
// 45 KB, measured for Liberation) and the cache of rasterised glyphs, taken as a
// couple of dozen glyphs of about the size's square each.
std::size_t OpenSizeBytes(int pixels) {
  const auto side = static_cast<std::size_t>(std::max(pixels, 1));
  return 48 * 1024 + 24 * side * side;
}

std::size_t SurfaceBytes(const SDL_Surface& surface) {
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

}  // namespace

TextRenderer::TextRenderer() : TextRenderer(SystemFonts()) {}

TextRenderer::TextRenderer(FontSystem fonts, TextBudget budget)
    : fonts_(std::move(fonts)), budget_(budget) {}

template <typename Entry>
void TextRenderer::MakeRoom(std::vector<Entry>& entries, std::size_t& held, std::size_t budget,
                            std::size_t incoming) {
  while (!entries.empty() && held + incoming > budget) {
    auto oldest = entries.end();
    for (auto e = entries.begin(); e != entries.end(); ++e) {
      if (e->use.frame != frame_ && (oldest == entries.end() || e->use.last < oldest->use.last))
        oldest = e;
    }
    if (oldest == entries.end())
      return;
    held -= oldest->use.bytes;
    entries.erase(oldest);
  }
}

const ResolvedFont& TextRenderer::Resolve(std::string_view family) {
  if (const auto found = resolved_.find(family); found != resolved_.end())
    return found->second;
  std::optional<ResolvedFont> chosen = ChooseFont(family, fonts_.Query);
  if (!chosen)
    throw FontError(NoFontMessage(family));
  return resolved_.emplace(std::string(family), std::move(*chosen)).first->second;
}

TTF_Font& TextRenderer::Open(const TFont& font, int factor) {
  const ResolvedFont& resolved = Resolve(font.Name);
  const int pixels = PointsToPixels(font.Size) * factor;
  const auto found = std::find_if(open_.begin(), open_.end(), [&](const OpenSize& o) {
    return o.pixels == pixels && o.file == resolved.File;
  });
  if (found != open_.end()) {
    Touch(found->use);
    return *found->font;
  }
  const FaceBytes& bytes = Bytes(resolved);
  // The bytes outlive every font opened from them; SDL frees the reader with the font.
  SDL_RWops* reader = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  FontHandle opened(reader == nullptr ? nullptr
                                      : TTF_OpenFontIndexRW(reader, 1, pixels, resolved.Index));
  if (!opened)
    throw FontError("cannot open " + resolved.File + " for \"" + font.Name +
                    "\": " + TTF_GetError());
  const std::size_t cost = OpenSizeBytes(pixels);
  MakeRoom(open_, fontBytes_, budget_.fonts, cost);
  OpenSize entry{resolved.File, pixels, std::move(opened), {}};
  entry.use.bytes = cost;
  Touch(entry.use);
  fontBytes_ += cost;
  open_.push_back(std::move(entry));
  return *open_.back().font;
}

const FaceBytes& TextRenderer::Bytes(const ResolvedFont& face) {
  if (const auto found = bytes_.find(face.File); found != bytes_.end())
    return found->second;
  std::optional<FaceBytes> loaded = fonts_.Load(face);
  if (!loaded || loaded->empty())
    throw FontError("cannot read " + face.File + " for \"" + face.Family + "\"");
  return bytes_.emplace(face.File, std::move(*loaded)).first->second;
}

// A label is measured when it shows, and drawn right after: rasterising it now
// shapes the text once for both instead of twice. The blended surface has the
// caption's width and one line's height.
Extent TextRenderer::Measure(std::string_view utf8, const TFont& font, int factor) {
  const auto inForm = [factor](int pixels) { return (pixels + factor - 1) / factor; };
  if (const SDL_Surface* rendered = Render(utf8, font, factor))
    return {inForm(rendered->w), inForm(rendered->h)};
  return {0, inForm(TTF_FontHeight(&Open(font, factor)))};
}

const SDL_Surface* TextRenderer::Render(std::string_view utf8, const TFont& font, int factor) {
  if (utf8.empty())
    return nullptr;
  const auto cached = std::find_if(rendered_.begin(), rendered_.end(), [&](const Rendered& r) {
    return r.text == utf8 && r.font == font && r.factor == factor;
  });
  if (cached != rendered_.end()) {
    Touch(cached->use);
    return cached->surface.get();
  }
  const SDL_Color color{font.Color.r, font.Color.g, font.Color.b, SDL_ALPHA_OPAQUE};
  TTF_Font& face = Open(font, factor);
  scratch_.assign(utf8);
  SurfaceHandle surface(TTF_RenderUTF8_Blended(&face, scratch_.c_str(), color));
  if (!surface)
    throw std::runtime_error("cannot draw \"" + scratch_ + "\": " + TTF_GetError());
  SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_BLEND);
  ++rasterised_;
  const std::size_t cost = SurfaceBytes(*surface);
  MakeRoom(rendered_, textBytes_, budget_.texts, cost);
  Rendered entry{std::string(utf8), font, factor, std::move(surface), {}};
  entry.use.bytes = cost;
  Touch(entry.use);
  textBytes_ += cost;
  rendered_.push_back(std::move(entry));
  return rendered_.back().surface.get();
}

}  // namespace quorvel
