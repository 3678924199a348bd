#include "window/painter.h"

#include <algorithm>
#include <array>

namespace quorvel {
namespace {

// Everything is drawn in the form's own pixels; the canvas turns them into the
// target's at the window's scale factor: rectangles grow by it, and text is
// rasterised at its pixel size times the factor, so it stays crisp.
class Canvas {
 public:
  Canvas(SDL_Surface* target, TextRenderer& text, int factor)
      : target_(target), text_(text), factor_(factor) {}
  ~Canvas() { SDL_SetClipRect(target_, nullptr); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Clip(const SDL_Rect& clip) {
    const SDL_Rect scaled = Scaled(clip);
    SDL_SetClipRect(target_, &scaled);
  }

  void Fill(SDL_Rect rect, Colour colour) {
    const SDL_Rect scaled = Scaled(rect);
    SDL_FillRect(target_, &scaled, SDL_MapRGB(target_->format, colour.r, colour.g, colour.b));
  }

  // The text's top-left at x, y.
  void Text(std::string_view utf8, const TFont& font, int x, int y) {
    if (const SDL_Surface* rendered = text_.Render(utf8, font, factor_))
      Blit(*rendered, x * factor_, y * factor_);
  }

  // The text centred in `rect`, to the target's pixel.
  void CentredText(std::string_view utf8, const TFont& font, const SDL_Rect& rect) {
    if (const SDL_Surface* rendered = text_.Render(utf8, font, factor_)) {
      const SDL_Rect r = Scaled(rect);
      Blit(*rendered, r.x + (r.w - rendered->w) / 2, r.y + (r.h - rendered->h) / 2);
    }
  }

 private:
  SDL_Rect Scaled(const SDL_Rect& r) const {
    return {r.x * factor_, r.y * factor_, r.w * factor_, r.h * factor_};
  }

  // Blending, as the text was rasterised onto a transparent background; x, y in
  // the target's pixels.
  void Blit(const SDL_Surface& source, int x, int y) {
    SDL_Rect at{x, y, source.w, source.h};
    // SDL only reads the source; its signature predates const.
    SDL_BlitSurface(const_cast<SDL_Surface*>(&source), nullptr, target_, &at);
  }

  SDL_Surface* target_;
  TextRenderer& text_;
  int factor_;
};

SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect both{0, 0, 0, 0};
  if (SDL_IntersectRect(&a, &b, &both) == SDL_FALSE)
    return {0, 0, 0, 0};
  return both;
}

Colour ColorOf(const TControl& control) {
  if (const auto* panel = dynamic_cast<const TPanel*>(&control))
    return panel->Color();
  if (const auto* form = dynamic_cast<const TForm*>(&control))
    return form->Color();
  return clBtnHighlight;
}

// Light along the top and left edges, dark along the bottom and right ones.
void RaisedBevel(Canvas& canvas, const SDL_Rect& r, int width) {
  for (int i = 0; i < width; ++i) {
    canvas.Fill({r.x + i, r.y + i, r.w - 2 * i, 1}, clBtnHighlight);
    canvas.Fill({r.x + i, r.y + i, 1, r.h - 2 * i}, clBtnHighlight);
    canvas.Fill({r.x + i, r.y + r.h - 1 - i, r.w - 2 * i, 1}, clBtnShadow);
    canvas.Fill({r.x + r.w - 1 - i, r.y + i, 1, r.h - 2 * i}, clBtnShadow);
  }
}

// The largest circle in `r`, centred. Pixel centres at doubled coordinates
// relative to the circle's centre keep the test in integers.
void Circle(Canvas& canvas, const SDL_Rect& r, const TShape& shape) {
  const int d = std::min(r.w, r.h);
  const int left = r.x + (r.w - d) / 2;
  const int top = r.y + (r.h - d) / 2;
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
  for (int y = 0; y < d; ++y) {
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

void PaintChildren(Canvas& canvas, const TForm& form, const TControl& parent, SDL_Point origin,
                   const SDL_Rect& clip);

void PaintControl(Canvas& canvas, const TForm& form, const TControl& control, SDL_Point origin,
                  const SDL_Rect& clip) {
  const SDL_Rect rect{origin.x + control.Left(), origin.y + control.Top(), control.Width(),
                      control.Height()};
  canvas.Clip(clip);
  if (const auto* panel = dynamic_cast<const TPanel*>(&control)) {
    canvas.Fill(rect, panel->Color());
    if (panel->BevelOuter() == TBevelCut::bvRaised)
      RaisedBevel(canvas, rect, panel->BevelWidth());
    const SDL_Rect inside = Intersection(rect, clip);
    canvas.Clip(inside);
    canvas.CentredText(panel->Caption(), panel->Font(), rect);
    PaintChildren(canvas, form, *panel, {rect.x, rect.y}, inside);
  } else if (const auto* label = dynamic_cast<const TLabel*>(&control)) {
    if (!label->Transparent())
      canvas.Fill(rect, ColorOf(*control.Parent()));
    canvas.Text(label->Caption(), label->Font(), rect.x, rect.y);
  } else if (const auto* shape = dynamic_cast<const TShape*>(&control)) {
    Circle(canvas, rect, *shape);
  }
}

void PaintChildren(Canvas& canvas, const TForm& form, const TControl& parent, SDL_Point origin,
                   const SDL_Rect& clip) {
  for (const TControl* child : form.StackingOrder(parent)) {
    if (!child->Visible() || child->Kind() == ComponentKind::TrackBar)
      continue;
    PaintControl(canvas, form, *child, origin, clip);
  }
}

}  // namespace

void Paint(const TForm& form, SDL_Surface* target, TextRenderer& text, int factor) {
  Canvas canvas(target, text, factor);
  // The target in form pixels, a last partial one included.
  const SDL_Rect whole{0, 0, (target->w + factor - 1) / factor, (target->h + factor - 1) / factor};
  canvas.Clip(whole);
  canvas.Fill(whole, form.Color());
  const SDL_Rect client = Intersection(whole, {0, 0, form.Width(), form.Height()});
  PaintChildren(canvas, form, form, {0, 0}, client);
}

}  // namespace quorvel
