#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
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

// How much the caches may hold, in bytes. The largest frame, the about screen,
// draws about 0.55 MB of text at two sizes; the texts' budget holds it, and what
// one frame uses is kept even beyond a budget. Larger budgets only keep more clock
// images and sizes of past games, which a long session grows by without need.
struct TextBudget {
  std::size_t texts = std::size_t{768} * 1024;
  std::size_t fonts = std::size_t{512} * 1024;  // as estimated for each open size
};

// Measures and rasterises the form's texts. A font's size in points becomes its
// character height in pixels, which is the size SDL_ttf opens it at.
class TextRenderer {
 public:
  TextRenderer();  // initialises SDL_ttf itself (RAII); usable without any video/window
  explicit TextRenderer(FontSystem fonts, TextBudget budget = {});  // asks `fonts` instead

  // A label's self-sized extent: the caption's width and one line's height, in form
  // pixels for text drawn at `factor`, rounded up so that the text drawn at that
  // factor lies inside the label. The text is rasterised and cached on the way, as
  // it is about to be drawn.
  Extent Measure(std::string_view utf8, const TFont& font, int factor = 1);
  // The text in font.Color on a transparent background (32-bit ARGB, blended), with the
  // face opened at `factor` times the font's pixel size; cached, and rasterised again only
  // when text, font, colour or factor differ. Valid until the frame after the one it was
  // drawn in ends; empty text gives nullptr.
  const SDL_Surface* Render(std::string_view utf8, const TFont& font, int factor = 1);
  // The font file and family chosen for a family the form names.
  const ResolvedFont& Resolve(std::string_view family);
  // Draws the text as Render does and throws FontError, naming the face, the text
  // and why, unless the face can draw it: a glyph for every character, and ink on
  // the surface. A face that is broken (or a file cut short) is found by this at
  // start, before any window shows, instead of at the first paint of the text.
  void Prove(std::string_view utf8, const TFont& font, int factor = 1);

  // A new frame begins: what the previous frames used may now be evicted, the
  // least recently used first, once a cache is over its budget. What this frame
  // uses stays, even over the budget.
  void StartFrame() { ++frame_; }

  // How many texts were rasterised so far; a text served from the cache adds nothing.
  std::uint64_t Rasterised() const { return rasterised_; }
  // What the caches hold now, in bytes (the fonts' as estimated), and how many sizes are open.
  std::size_t TextBytes() const { return textBytes_; }
  std::size_t FontBytes() const { return fontBytes_; }
  std::size_t OpenSizes() const { return open_.size(); }

 private:
  struct Use {
    std::uint64_t last = 0;   // for least-recently-used order
    std::uint64_t frame = 0;  // the frame that used it last
    std::size_t bytes = 0;
  };
  struct Rendered {
    std::string text;
    TFont font;
    int factor = 1;
    SurfaceHandle surface;
    Use use;
  };
  struct OpenSize {
    std::string file;
    int pixels = 0;
    FontHandle font;
    Use use;
  };

  TTF_Font& Open(const TFont& font, int factor = 1);
  const FaceBytes& Bytes(const ResolvedFont& face);
  void Touch(Use& use) {
    use.last = ++uses_;
    use.frame = frame_;
  }
  // Evicts until `incoming` more bytes fit in `budget`, or only this frame's are left.
  template <typename Entry>
  void MakeRoom(std::vector<Entry>& entries, std::size_t& held, std::size_t budget,
                std::size_t incoming);

  // Declared first so that the library outlives every font and surface below.
  TtfInit ttf_;
  FontSystem fonts_;
  TextBudget budget_;
  std::map<std::string, ResolvedFont, std::less<>> resolved_;
  // Each font file is read once; every size is opened from its bytes, so no file
  // is opened once a family has been used, however often sizes come and go.
  std::map<std::string, FaceBytes, std::less<>> bytes_;  // by file
  std::vector<OpenSize> open_;
  std::vector<Rendered> rendered_;
  std::size_t fontBytes_ = 0;
  std::size_t textBytes_ = 0;
  std::string scratch_;  // a NUL-terminated copy for SDL_ttf, reused
  std::uint64_t uses_ = 0;
  std::uint64_t frame_ = 1;
  std::uint64_t rasterised_ = 0;
};

}  // namespace quorvel
