#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/components.h"
#include "rules/font.h"
#include "window/fonts.h"
#include "window/sdl_handles.h"

namespace quorvel {

// Thrown when no usable font can be had; what() is one clear line naming the family.
class FontError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Measures and rasterises the form's texts. A font's size in points becomes its
// character height in pixels, which is the size SDL_ttf opens it at.
class TextRenderer {
 public:
  TextRenderer();  // initialises SDL_ttf itself (RAII); usable without any video/window
  explicit TextRenderer(FontSystem fonts);  // asks `fonts` instead of the system's own

  // A label's self-sized extent: the caption's width and one line's height.
  Extent Measure(std::string_view utf8, const TFont& font);
  // The text in font.Color on a transparent background (32-bit ARGB, blended), with the
  // face opened at `factor` times the font's pixel size; cached, and rasterised again only
  // when text, font, colour or factor differ. Valid until the next call that evicts it;
  // empty text gives nullptr.
  const SDL_Surface* Render(std::string_view utf8, const TFont& font, int factor = 1);
  // The font file and family chosen for a family the form names.
  const ResolvedFont& Resolve(std::string_view family);

  // How many texts were rasterised so far; a text served from the cache adds nothing.
  std::uint64_t Rasterised() const { return rasterised_; }

 private:
  struct Rendered {
    std::string text;
    TFont font;
    int factor = 1;
    SurfaceHandle surface;
    std::uint64_t lastUse = 0;
  };

  TTF_Font& Open(const TFont& font, int factor = 1);
  const FaceBytes& Bytes(const ResolvedFont& face);

  // Declared first so that the library outlives every font and surface below.
  TtfInit ttf_;
  FontSystem fonts_;
  std::map<std::string, ResolvedFont, std::less<>> resolved_;
  // Each font file is read once; every size is opened from its bytes, so no file
  // is opened once a size has been used.
  std::map<std::string, FaceBytes, std::less<>> bytes_;     // by file
  std::map<std::pair<std::string, int>, FontHandle> open_;  // by file and pixel size
  std::vector<Rendered> rendered_;                          // the least recently used goes
  std::uint64_t uses_ = 0;
  std::uint64_t rasterised_ = 0;
};

}  // namespace quorvel
