#include "window/painter.h"

#include <algorithm>

#include "desktop/scale_factor.h"
#include "rules/region.h"

namespace quorvel {
namespace {

// Everything is drawn in the form's own pixels; the canvas turns them into the
// target's at the window's scale factor: rectangles grow by it, and text is
// rasterised at its pixel size times the factor, so it stays crisp.
class Canvas {
 public:
  Canvas(SDL_Surface* target, TextRenderer& text, FormScale scale)
      : target_(target), text_(text), scale_(scale) {}
  ~Canvas() { SDL_SetClipRect(target_, nullptr); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Clip(const TRect& clip) {
    const SDL_Rect rect = Scaled(clip);
    SDL_SetClipRect(target_, &rect);
  }

  void Fill(const TRect& rect, TColor color) {
    const SDL_Rect r = Scaled(rect);
    SDL_FillRect(target_, &r, SDL_MapRGB(target_->format, color.r, color.g, color.b));
  }

  // The text's top-left at x, y.
  void Text(std::string_view utf8, const TFont& font, int x, int y) {
    text_.Draw(utf8, font, scale_.pixels, target_, scale_.ToPixels(x), scale_.ToPixels(y));
  }

  // The same, where everything under the text within the clip is `ground`.
  void TextOn(TColor ground, std::string_view utf8, const TFont& font, int x, int y) {
    text_.DrawOn(ground, utf8, font, scale_.pixels, target_, scale_.ToPixels(x),
                 scale_.ToPixels(y));
  }

 private:
  SDL_Rect Scaled(const TRect& r) const {
    const TRect p = scale_.ToPixels(r);
    return {p.Left, p.Top, p.Width, p.Height};
  }

  SDL_Surface* target_;
  TextRenderer& text_;
  FormScale scale_;
};

TColor ColorOf(const TControl& control) {
  switch (control.Kind()) {
    case ComponentKind::Panel:
      return static_cast<const TPanel&>(control).Color();
    case ComponentKind::Form:
      return static_cast<const TForm&>(control).Color();
    default:
      return clBtnHighlight;
  }
}

// Light along the top and left edges, dark along the bottom and right ones.
void RaisedBevel(Canvas& canvas, const TRect& r, int width) {
  for (int i = 0; i < width; ++i) {
    canvas.Fill({r.Left + i, r.Top + i, r.Width - 2 * i, 1}, clBtnHighlight);
    canvas.Fill({r.Left + i, r.Top + i, 1, r.Height - 2 * i}, clBtnHighlight);
    canvas.Fill({r.Left + i, r.Top + r.Height - 1 - i, r.Width - 2 * i, 1}, clBtnShadow);
    canvas.Fill({r.Left + r.Width - 1 - i, r.Top + i, 1, r.Height - 2 * i}, clBtnShadow);
  }
}

// The largest circle in `r`, centred, over the rows of `clip`. Pixel centres at
// doubled coordinates relative to the circle's centre keep the test in integers.
void Circle(Canvas& canvas, const TRect& r, const TRect& clip, const TShape& shape) {
  const int d = std::min(r.Width, r.Height);
  const int left = r.Left + (r.Width - d) / 2;
  const int top = r.Top + (r.Height - d) / 2;
  const int inner = std::max(0, d - 2 * shape.PenWidth());
  enum class Ink { None, Brush, Pen };
  const auto inkAt = [&](int x, int y) {
    const int dx = 2 * x + 1 - d;
    const int dy = 2 * y + 1 - d;
    const int distance = dx * dx + dy * dy;
    if (distance > d * d)
      return Ink::None;
    return distance > inner * inner ? Ink::Pen : Ink::Brush;
  };
  const int firstRow = std::max(0, clip.Top - top);
  const int endRow = std::min(d, clip.Top + clip.Height - top);
  for (int y = firstRow; y < endRow; ++y) {
    int x = 0;
    while (x < d) {
      const Ink ink = inkAt(x, y);
      int end = x + 1;
      while (end < d && inkAt(end, y) == ink)
        ++end;
      if (ink != Ink::None)
        canvas.Fill({left + x, top + y, end - x, 1},
                    ink == Ink::Pen ? shape.PenColor() : shape.BrushColor());
      x = end;
    }
  }
}

void PaintChildren(Canvas& canvas, const TForm& form, const TControl& parent, int x, int y,
                   const TRect& clip);

// `rect` is the control's rectangle on the target; `clip` what of its parent may
// be drawn on, which meets `rect`. Nothing is drawn outside rect ∩ clip.
void PaintControl(Canvas& canvas, const TForm& form, const TControl& control, const TRect& rect,
                  const TRect& clip) {
  const TRect inside = Intersection(rect, clip);
  canvas.Clip(inside);
  switch (control.Kind()) {
    case ComponentKind::Panel: {
      const auto& panel = static_cast<const TPanel&>(control);
      canvas.Fill(rect, panel.Color());
      if (panel.BevelOuter() == TBevelCut::bvRaised)
        RaisedBevel(canvas, rect, panel.BevelWidth());
      if (panel.CaptionShows()) {
        const TRect caption = Offset(panel.CaptionRect(), rect.Left, rect.Top);
        canvas.Clip(Intersection(inside, caption));
        canvas.Text(panel.Caption(), panel.Font(), caption.Left, caption.Top);
      }
      PaintChildren(canvas, form, panel, rect.Left, rect.Top, inside);
      break;
    }
    case ComponentKind::Label: {
      const auto& label = static_cast<const TLabel&>(control);
      if (label.Transparent()) {
        canvas.Text(label.Caption(), label.Font(), rect.Left, rect.Top);
        break;
      }
      // The clip lies inside the label, which is now all of one colour.
      const TColor ground = ColorOf(*control.Parent());
      canvas.Fill(rect, ground);
      canvas.TextOn(ground, label.Caption(), label.Font(), rect.Left, rect.Top);
      break;
    }
    case ComponentKind::Shape:
      Circle(canvas, rect, inside, static_cast<const TShape&>(control));
      break;
    case ComponentKind::Form:
    case ComponentKind::TrackBar:
    case ComponentKind::Timer:
      break;
  }
}

void PaintChildren(Canvas& canvas, const TForm& form, const TControl& parent, int x, int y,
                   const TRect& clip) {
  for (const TControl* child : form.StackingOrder(parent)) {
    // Visibility first: a hidden label's extent is not even measured.
    if (!child->Visible() || child->Kind() == ComponentKind::TrackBar)
      continue;
    const TRect rect = Offset(child->BoundsRect(), x, y);
    if (!IsEmpty(Intersection(rect, clip)))
      PaintControl(canvas, form, *child, rect, clip);
  }
}

}  // namespace

void Paint(const TForm& form, SDL_Surface* target, TextRenderer& text, int factor) {
  const TRect whole = FormScale::Whole(factor).FormOfPixels(target->w, target->h);
  Paint(form, target, text, std::span(&whole, 1), factor);
}

void Paint(const TForm& form, SDL_Surface* target, TextRenderer& text,
           std::span<const TRect> damage, int factor) {
  text.StartFrame();
  const FormScale scale = FormScale::Whole(factor);
  Canvas canvas(target, text, scale);
  const TRect surface = scale.FormOfPixels(target->w, target->h);
  const TRect client = Intersection(surface, {0, 0, form.Width(), form.Height()});
  for (const TRect& area : damage) {
    const TRect clip = Intersection(area, surface);
    if (IsEmpty(clip))
      continue;
    canvas.Clip(clip);
    canvas.Fill(clip, form.Color());
    const TRect inClient = Intersection(clip, client);
    if (!IsEmpty(inClient))
      PaintChildren(canvas, form, form, 0, 0, inClient);
  }
}

}  // namespace quorvel
