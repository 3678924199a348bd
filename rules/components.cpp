#include "rules/components.h"

#include <algorithm>
#include <utility>

#include "rules/form.h"

namespace quorvel {

TComponent::TComponent(TForm& owner, std::string name, ComponentKind kind)
    : owner_(&owner), name_(std::move(name)), kind_(kind) {}

TControl::TControl(TForm& owner, std::string name, ComponentKind kind, TControl* parent,
                   TRect bounds)
    : TComponent(owner, std::move(name), kind), parent_(parent), bounds_(bounds) {}

void TControl::SetVisible(bool visible) {
  if (visible_ == visible)
    return;
  visible_ = visible;
  Changed();
}

void TControl::SetTop(int top) {
  SetBounds({Left(), top, Width(), Height()});
}
void TControl::SetHeight(int height) {
  SetBounds({Left(), Top(), Width(), height});
}
void TControl::SetWidth(int width) {
  SetBounds({Left(), Top(), width, Height()});
}

void TControl::SetBounds(TRect bounds) {
  if (bounds_ == bounds)
    return;
  bounds_ = bounds;
  Changed();
}

void TControl::Changed() {
  Owner().Invalidate();
}

bool TControl::IsWindowed() const {
  const ComponentKind kind = Kind();
  return kind == ComponentKind::Form || kind == ComponentKind::Panel ||
         kind == ComponentKind::TrackBar;
}

bool TControl::Showing() const {
  for (const TControl* c = this; c != nullptr; c = c->Parent()) {
    if (!c->Visible())
      return false;
  }
  return true;
}

void TControl::Click() {
  if (OnClick)
    OnClick(*this);
}
void TControl::MouseEnter() {
  if (OnMouseEnter)
    OnMouseEnter(*this);
}
void TControl::MouseLeave() {
  if (OnMouseLeave)
    OnMouseLeave(*this);
}
void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove)
    OnMouseMove(*this, shift, x, y);
}

TPanel::TPanel(TForm& owner, std::string name, TControl& parent, TRect bounds)
    : TControl(owner, std::move(name), ComponentKind::Panel, &parent, bounds) {}

void TPanel::SetColor(Colour color) {
  if (color_ == color)
    return;
  color_ = color;
  Changed();
}

void TPanel::SetCaption(std::string_view caption) {
  if (caption_ == caption)
    return;
  caption_ = caption;
  Changed();
}

void TPanel::SetFont(const TFont& font) {
  if (font_ == font)
    return;
  font_ = font;
  Changed();
}

void TPanel::SetBevel(TBevelCut outer, int width) {
  if (bevelOuter_ == outer && bevelWidth_ == width)
    return;
  bevelOuter_ = outer;
  bevelWidth_ = width;
  Changed();
}

TLabel::TLabel(TForm& owner, std::string name, TControl& parent, TRect bounds)
    : TControl(owner, std::move(name), ComponentKind::Label, &parent, bounds) {}

void TLabel::SetCaption(std::string_view caption) {
  if (caption_ == caption)
    return;
  caption_ = caption;
  Changed();
  AdjustBounds();
}

void TLabel::SetFont(const TFont& font) {
  if (font_ == font)
    return;
  font_ = font;
  Changed();
  AdjustBounds();
}

void TLabel::SetFontSize(int points) {
  TFont font = font_;
  font.Size = points;
  SetFont(font);
}

void TLabel::SetFontColor(Colour color) {
  TFont font = font_;
  font.Color = color;
  SetFont(font);
}

void TLabel::SetTransparent(bool transparent) {
  if (transparent_ == transparent)
    return;
  transparent_ = transparent;
  Changed();
}

void TLabel::SetAutoSize(bool autoSize) {
  if (autoSize_ == autoSize)
    return;
  autoSize_ = autoSize;
  AdjustBounds();
}

// The top-left corner stays; only the extent follows the text.
void TLabel::AdjustBounds() {
  if (!autoSize_)
    return;
  const Extent extent = Owner().MeasureText(caption_, font_);
  SetBounds({Left(), Top(), extent.Width, extent.Height});
}

TShape::TShape(TForm& owner, std::string name, TControl& parent, TRect bounds)
    : TControl(owner, std::move(name), ComponentKind::Shape, &parent, bounds) {}

void TShape::SetShape(TShapeType shape, Colour brush, Colour pen, int penWidth) {
  shape_ = shape;
  brushColor_ = brush;
  penColor_ = pen;
  penWidth_ = penWidth;
  Changed();
}

TTrackBar::TTrackBar(TForm& owner, std::string name, TControl& parent, TRect bounds)
    : TControl(owner, std::move(name), ComponentKind::TrackBar, &parent, bounds) {}

void TTrackBar::SetRange(int min, int max) {
  min_ = min;
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
}

void TTrackBar::SetPosition(int position) {
  const int clamped = std::clamp(position, min_, max_);
  if (clamped == position_)
    return;
  position_ = clamped;
  if (OnChange)
    OnChange(*this);
}

TTimer::TTimer(TForm& owner, std::string name)
    : TComponent(owner, std::move(name), ComponentKind::Timer) {}

void TTimer::SetInterval(int interval) {
  if (interval_ == interval)
    return;
  interval_ = interval;
  if (enabled_)
    Restart();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled_ == enabled)
    return;
  enabled_ = enabled;
  if (enabled_)
    Restart();
}

void TTimer::Restart() {
  periodStart_ = Owner().Now();
  fired_ = 0;
}

std::optional<Millis> TTimer::NextDue() const {
  if (!enabled_ || interval_ <= 0)
    return std::nullopt;
  return periodStart_ + (fired_ + 1) * interval_;
}

void TTimer::Fire(Millis now) {
  fired_ = std::max(fired_ + 1, (now - periodStart_) / interval_);
  if (OnTimer)
    OnTimer(*this);
}

}  // namespace quorvel
