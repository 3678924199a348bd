/*
 * Turns a form into pixels in one pass: Draw makes a surface of the scaled client size and hands
 * it to DrawOnto, which fills it with the form's colour and walks the control tree, parent before
 * child. Geometry stays in form pixels until Drawing multiplies it by the factor. Text goes
 * another way: Open finds or loads a face at the scaled size, SDL_ttf rasterises the string, and
 * BlendInk lays it on the frame. The clip is kept in the target surface itself, so whatever draws
 * relies on the clip set last before it.
 */
#include "tests/oracle/whole_frame.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "window/blend.h"

namespace quorvel::oracle {
namespace {

// The drawing's state: the frame, its scale, and the clip of what is being drawn,
// all in the frame's own pixels.
class Drawing {
 public:
  Drawing(SDL_Surface& target, int factor) : target_(target), factor_(factor) {}

  SDL_Rect Scaled(const TRect& r) const {
    return {r.Left * factor_, r.Top * factor_, r.Width * factor_, r.Height * factor_};
  }
  int Factor() const { return factor_; }
  SDL_Surface& Target() const { return target_; }

  // Replaces the former clip rather than narrowing it, so the caller passes a rectangle already
  // cut to the parent's visible part.
  void Clip(const TRect& r) {
    const SDL_Rect rect = Scaled(r);
    SDL_SetClipRect(&target_, &rect);
  }
  // SDL_FillRect keeps to the clip, so a rectangle reaching beyond it needs no cutting first.
  void Fill(const TRect& r, TColor color) {
    SDL_Rect rect = Scaled(r);
    SDL_FillRect(&target_, &rect, SDL_MapRGB(target_.format, color.r, color.g, color.b));
  }

 private:
  SDL_Surface& target_;
  int factor_;
};

// Kind tells the concrete type, which is what makes each static_cast valid.
TColor GroundOf(const TControl& parent) {
  switch (parent.Kind()) {
    case ComponentKind::Panel:
      return static_cast<const TPanel&>(parent).Color();
    case ComponentKind::Form:
      return static_cast<const TForm&>(parent).Color();
    default:
      return clBtnHighlight;
  }
}

}  // namespace

WholeFrame::WholeFrame() : WholeFrame(SystemFonts()) {}

WholeFrame::WholeFrame(FontSystem fonts) : fonts_(std::move(fonts)) {}

WholeFrame::~WholeFrame() {
  // The faces go before the bytes they were opened from, and before SDL_ttf.
  faces_.clear();
}

// Opens each face once per pixel size: file, index and pixels are the key, so two families
// resolving to one face share it, while factors 1 and 2 get a font each.
TTF_Font& WholeFrame::Open(const TFont& font, int factor) {
  const std::optional<ResolvedFont> face = ChooseFont(font.Name, fonts_.Query);
  if (!face)
    throw std::runtime_error("no face for \"" + font.Name + "\"");
  const int pixels = PointsToPixels(font.Size) * factor;
  for (Face& open : faces_) {
    if (open.file == face->File && open.index == face->Index && open.pixels == pixels)
      return *open.font;
  }
  std::optional<FaceData> loaded = fonts_.Load(*face);
  if (!loaded || loaded->empty())
    throw std::runtime_error("cannot read " + face->File);
  // SDL_RWFromConstMem copies nothing and SDL_ttf goes on reading glyphs from it, so the bytes are
  // stored first and must stay at one address while the font is open, even when bytes_ grows.
  bytes_.push_back(std::move(*loaded));
  const FaceData& bytes = bytes_.back();
  SDL_RWops* reader = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 gives the reader to SDL_ttf, which closes it with the font and also when opening fails.
  FontHandle opened(reader == nullptr ? nullptr
                                      : TTF_OpenFontIndexRW(reader, 1, pixels, face->Index));
  if (!opened)
    throw std::runtime_error("cannot open " + face->File + ": " + TTF_GetError());
  faces_.push_back({face->File, face->Index, pixels, std::move(opened)});
  return *faces_.back().font;
}

SurfaceHandle WholeFrame::Draw(const TForm& form, int factor, Uint32 format) {
  SurfaceHandle frame(
      SDL_CreateRGBSurfaceWithFormat(0, form.Width() * factor, form.Height() * factor, 32, format));
  if (!frame)
    throw std::runtime_error(std::string("cannot make a frame: ") + SDL_GetError());
  DrawOnto(form, factor, *frame);
  return frame;
}

void WholeFrame::DrawOnto(const TForm& form, int factor, SDL_Surface& target) {
  Drawing drawing(target, factor);

  // The text's top-left at x, y (form pixels), within the clip.
  const auto text = [&](std::string_view utf8, const TFont& font, int x, int y) {
    // SDL_ttf reports text of zero width as an error, which the check below would turn into an
    // exception.
    if (utf8.empty())
      return;
    // A string_view need not end in a zero byte, which SDL_ttf needs.
    const std::string copy(utf8);
    const SDL_Color color{font.Color.r, font.Color.g, font.Color.b, SDL_ALPHA_OPAQUE};
    const SurfaceHandle rendered(TTF_RenderUTF8_Blended(&Open(font, factor), copy.c_str(), color));
    if (!rendered)
      throw std::runtime_error("cannot draw \"" + copy + "\": " + TTF_GetError());
    // The game's one blend, the same on every platform, not SDL's blitters,
    // which round otherwise in the page's format than in the desktop's.
    BlendInk(target, x * factor, y * factor, AlphaOf(*rendered), font.Color);
  };

  // The largest circle in `r`: pixel centres at doubled coordinates relative to
  // its centre, inside the diameter's circle, and inside the brush's unless
  // within the pen's width of the edge.
  const auto circle = [&](const TShape& shape, const TRect& r) {
    const int d = std::min(r.Width, r.Height);
    // An odd spare pixel goes to the right or bottom: in a 9 x 4 rectangle the circle starts 2
    // pixels in and leaves 3 after it.
    const int left = r.Left + (r.Width - d) / 2;
    const int top = r.Top + (r.Height - d) / 2;
    // Without the floor a thick pen would square a negative: d = 4 with a pen of 3 gives -2, whose
    // square 4 would let the brush back into the middle.
    const int inner = std::max(0, d - 2 * shape.PenWidth());
    for (int y = 0; y < d; ++y) {
      for (int x = 0; x < d; ++x) {
        // With d = 4, dx runs -3, -1, 1, 3. A corner has distance 18, over 16, and is left out;
        // with a pen of 1 (inner 2) its neighbour at 10 is pen and the middle at 2 is brush.
        const int dx = 2 * x + 1 - d;
        const int dy = 2 * y + 1 - d;
        const int distance = dx * dx + dy * dy;
        if (distance <= d * d)
          drawing.Fill({left + x, top + y, 1, 1},
                       distance > inner * inner ? shape.PenColor() : shape.BrushColor());
      }
    }
  };

  // Draws `parent`'s children; `x`, `y` is its top-left and `clip` what of it
  // shows, in client coordinates.
  const auto children = [&](const auto& self, const TControl& parent, int x, int y,
                            const TRect& clip) -> void {
    for (const TControl* child : form.StackingOrder(parent)) {
      if (!child->Visible() || child->Kind() == ComponentKind::TrackBar)
        continue;
      const TRect rect = Offset(child->BoundsRect(), x, y);
      const TRect inside = Intersection(rect, clip);
      // Children are clipped to this same rectangle, so the whole subtree can be passed over.
      if (IsEmpty(inside))
        continue;
      drawing.Clip(inside);
      switch (child->Kind()) {
        case ComponentKind::Panel: {
          const auto& panel = static_cast<const TPanel&>(*child);
          drawing.Fill(rect, panel.Color());
          if (panel.BevelOuter() == TBevelCut::bvRaised) {
            for (int i = 0; i < panel.BevelWidth(); ++i) {
              const TRect ring{rect.Left + i, rect.Top + i, rect.Width - 2 * i,
                               rect.Height - 2 * i};
              drawing.Fill({ring.Left, ring.Top, ring.Width, 1}, clBtnHighlight);
              drawing.Fill({ring.Left, ring.Top, 1, ring.Height}, clBtnHighlight);
              // The dark lines come after the light ones and win the two corners they share,
              // bottom left and top right.
              drawing.Fill({ring.Left, ring.Top + ring.Height - 1, ring.Width, 1}, clBtnShadow);
              drawing.Fill({ring.Left + ring.Width - 1, ring.Top, 1, ring.Height}, clBtnShadow);
            }
          }
          if (panel.CaptionShows()) {
            const TRect caption = Offset(panel.CaptionRect(), rect.Left, rect.Top);
            drawing.Clip(Intersection(inside, caption));
            text(panel.Caption(), panel.Font(), caption.Left, caption.Top);
          }
          // Children go over the caption, and each sets its own clip, so the caption's clip need
          // not be undone.
          self(self, panel, rect.Left, rect.Top, inside);
          break;
        }
        case ComponentKind::Label: {
          const auto& label = static_cast<const TLabel&>(*child);
          if (!label.Transparent())
            drawing.Fill(rect, GroundOf(parent));
          text(label.Caption(), label.Font(), rect.Left, rect.Top);
          break;
        }
        case ComponentKind::Shape:
          circle(static_cast<const TShape&>(*child), rect);
          break;
        case ComponentKind::Form:
        case ComponentKind::TrackBar:
        case ComponentKind::Timer:
          break;
      }
    }
  };

  // A clip left by the caller would otherwise limit the fill below.
  SDL_SetClipRect(&target, nullptr);
  SDL_FillRect(&target, nullptr,
               SDL_MapRGB(target.format, form.Color().r, form.Color().g, form.Color().b));
  // The frame in form pixels, a last partial one included.
  const TRect frame{0, 0, (target.w + factor - 1) / factor, (target.h + factor - 1) / factor};
  // A target of 1501 x 901 at factor 2 makes a frame of 751 x 451 form pixels, cut here to the
  // form's size.
  const TRect client = Intersection(frame, {0, 0, form.Width(), form.Height()});
  if (!IsEmpty(client))
    children(children, form, 0, 0, client);
  SDL_SetClipRect(&target, nullptr);
}

}  // namespace quorvel::oracle
