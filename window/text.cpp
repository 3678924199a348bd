#include "window/text.h"

#include <algorithm>

namespace quorvel {
namespace {

// More than one frame's worth of texts, so painting a frame never rasterises
// what the previous frame already drew.
constexpr std::size_t kCachedTexts = 64;

std::string NoFontMessage(std::string_view family) {
  std::string tried;
  for (const std::string_view substitute : MetricCompatible(family))
    tried += std::string(substitute) + ", ";
  return "no font with Russian letters for \"" + std::string(family) + "\" (tried " + tried +
         "and any fallback)";
}

}  // namespace

TextRenderer::TextRenderer() : TextRenderer(SystemFonts()) {}

TextRenderer::TextRenderer(FontSystem fonts) : fonts_(std::move(fonts)) {}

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
  auto key = std::make_pair(resolved.File, PointsToPixels(font.Size) * factor);
  if (const auto found = open_.find(key); found != open_.end())
    return *found->second;
  const FaceBytes& bytes = Bytes(resolved);
  // The bytes outlive every font opened from them; SDL frees the reader with the font.
  SDL_RWops* reader = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  FontHandle opened(reader == nullptr ? nullptr
                                      : TTF_OpenFontIndexRW(reader, 1, key.second, resolved.Index));
  if (!opened)
    throw FontError("cannot open " + resolved.File + " for \"" + font.Name +
                    "\": " + TTF_GetError());
  return *open_.emplace(std::move(key), std::move(opened)).first->second;
}

const FaceBytes& TextRenderer::Bytes(const ResolvedFont& face) {
  if (const auto found = bytes_.find(face.File); found != bytes_.end())
    return found->second;
  std::optional<FaceBytes> loaded = fonts_.Load(face);
  if (!loaded || loaded->empty())
    throw FontError("cannot read " + face.File + " for \"" + face.Family + "\"");
  return bytes_.emplace(face.File, std::move(*loaded)).first->second;
}

Extent TextRenderer::Measure(std::string_view utf8, const TFont& font) {
  TTF_Font& face = Open(font);
  int width = 0;
  int height = 0;
  const std::string text(utf8);
  // A label that cannot be measured could never be clicked: that is an error, as
  // a text that cannot be drawn is.
  if (!text.empty() && TTF_SizeUTF8(&face, text.c_str(), &width, &height) != 0)
    throw std::runtime_error("cannot measure \"" + text + "\": " + TTF_GetError());
  return {width, TTF_FontHeight(&face)};
}

const SDL_Surface* TextRenderer::Render(std::string_view utf8, const TFont& font, int factor) {
  if (utf8.empty())
    return nullptr;
  ++uses_;
  const auto cached = std::find_if(rendered_.begin(), rendered_.end(), [&](const Rendered& r) {
    return r.text == utf8 && r.font == font && r.factor == factor;
  });
  if (cached != rendered_.end()) {
    cached->lastUse = uses_;
    return cached->surface.get();
  }
  const std::string text(utf8);
  const SDL_Color colour{font.Color.r, font.Color.g, font.Color.b, SDL_ALPHA_OPAQUE};
  SurfaceHandle surface(TTF_RenderUTF8_Blended(&Open(font, factor), text.c_str(), colour));
  if (!surface)
    throw std::runtime_error("cannot draw \"" + text + "\": " + TTF_GetError());
  SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_BLEND);
  ++rasterised_;
  if (rendered_.size() >= kCachedTexts) {
    const auto oldest = std::min_element(
        rendered_.begin(), rendered_.end(),
        [](const Rendered& a, const Rendered& b) { return a.lastUse < b.lastUse; });
    rendered_.erase(oldest);
  }
  rendered_.push_back(Rendered{text, font, factor, std::move(surface), uses_});
  return rendered_.back().surface.get();
}

}  // namespace quorvel
