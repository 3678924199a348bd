#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rules/components.h"
#include "rules/font.h"
#include "window/fonts.h"
#include "window/glyph_set.h"
#include "window/sdl_handles.h"

namespace quorvel {

// Thrown when no usable font can be had; what() is one clear line naming the family.
class FontError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How much the caches may hold, in bytes and in texts. The largest frame, the
// about screen, draws about 0.55 MB of text at two sizes; the texts' budget holds
// it, and what one frame uses is kept even beyond a budget. The form has fewer
// than twenty texts; the clock's are composed from glyphs and never kept, so a
// long game leaves no trail of dead clock texts behind.
struct TextBudget {
  std::size_t texts = std::size_t{768} * 1024;
  std::size_t fonts = std::size_t{512} * 1024;  // as estimated for each open size
  std::size_t textCount = 48;
};

// Measures and rasterises the form's texts. A font's size in points becomes its
// character height in pixels, which is the size SDL_ttf opens it at.
class TextRenderer {
 public:
  TextRenderer();  // initialises SDL_ttf itself (RAII); usable without any video/window
  explicit TextRenderer(FontSystem fonts, TextBudget budget = {});  // asks `fonts` instead

  // A label's self-sized extent: the caption's width and one line's height, in form
  // pixels for text drawn at `factor`, rounded up so that the text drawn at that
  // factor lies inside the label. Laid out only, not rasterised.
  Extent Measure(std::string_view utf8, const TFont& font, int factor = 1);
  // Blends the text in font.Color onto `target` with its top-left at (x, y), in the
  // target's pixels and within its clip rectangle, as blitting Render's surface
  // there would. A text made only of kGlyphCharacters is composed from glyph
  // images instead, once a second such text is drawn in the same face and size
  // and the face composes exactly (checked pair by pair, once).
  void Draw(std::string_view utf8, const TFont& font, int factor, SDL_Surface* target, int x,
            int y);
  // The same, where everything under the text within the target's clip rectangle is
  // `ground` alone (a label that fills its own rectangle first). A small text is then
  // blended onto that colour once, in the target's format, and copied from there on:
  // the same pixels, without blending them again at every frame.
  void DrawOn(TColor ground, std::string_view utf8, const TFont& font, int factor,
              SDL_Surface* target, int x, int y);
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

  // How many texts were rasterised so far; a text served from the cache or
  // composed from glyphs adds nothing.
  std::uint64_t Rasterised() const { return rasterised_; }
  // How many texts are cached as surfaces.
  std::size_t TextCount() const { return rendered_.size(); }
  // What the caches hold now, in bytes (the fonts' as estimated), and how many sizes are open.
  std::size_t TextBytes() const { return textBytes_; }
  std::size_t FontBytes() const { return fontBytes_; }
  std::size_t OpenSizes() const { return open_.size(); }

 private:
  struct Use {
    std::uint64_t frame = 0;  // the frame that used it last
    std::size_t bytes = 0;
  };
  // The text blended onto one colour, opaque, in one pixel format.
  struct Grounded {
    TColor ground;
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    SurfaceHandle surface;
  };
  struct Rendered {
    std::string text;
    TFont font;
    int factor = 1;
    SurfaceHandle surface;
    Use use;
    std::optional<Grounded> grounded;
  };
  struct OpenSize {
    std::string file;
    int pixels = 0;
    FontHandle font;
    Use use;
    // The glyph set is made when a second text of its characters comes: a size
    // the clock only passes through while it grows draws one text.
    std::string firstText;
    bool glyphsTried = false;
    std::optional<GlyphSet> glyphs;
  };

  OpenSize& Open(const TFont& font, int factor = 1);
  // The cache entry for the text, rasterised if need be; nullptr for empty text.
  Rendered* Find(std::string_view utf8, const TFont& font, int factor);
  GlyphSet* Glyphs(std::string_view utf8, const TFont& font, int factor);
  const FaceData& Bytes(const ResolvedFont& face);
  // Moves a cache entry to the front, the most recently used.
  template <typename Entry>
  void Touch(std::list<Entry>& entries, typename std::list<Entry>::iterator entry) {
    entry->use.frame = frame_;
    entries.splice(entries.begin(), entries, entry);
  }
  // Evicts the least recently used until `incoming` more bytes fit in `budget` and
  // one more entry in `count`, or only this frame's are left.
  template <typename Entry>
  void MakeRoom(std::list<Entry>& entries, std::size_t& held, std::size_t budget, std::size_t count,
                std::size_t incoming);

  // Declared first so that the library outlives every font and surface below.
  TtfInit ttf_;
  FontSystem fonts_;
  TextBudget budget_;
  std::map<std::string, ResolvedFont, std::less<>> resolved_;
  // Each font file is loaded (mapped) once; every size is opened from its bytes, so
  // no file is opened once a family has been used, however often sizes come and go.
  std::map<std::string, FaceData, std::less<>> bytes_;  // by file
  // Most recently used first: a lookup finds the frame's texts at the front, and
  // eviction takes from the back.
  std::list<OpenSize> open_;
  std::list<Rendered> rendered_;
  std::size_t fontBytes_ = 0;
  std::size_t textBytes_ = 0;
  std::string scratch_;  // a NUL-terminated copy for SDL_ttf, reused
  std::uint64_t frame_ = 1;
  std::uint64_t rasterised_ = 0;
};

}  // namespace quorvel
