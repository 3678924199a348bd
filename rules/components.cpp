#include "rules/components.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "rules/form.h"
#include "rules/region.h"

namespace quorvel {

// The form passes itself as owner before it is fully built, so the constructors here only store
// the address and must not call into it.
TComponent::TComponent(TForm& owner, std::string name, ComponentKind kind)
    : owner_(&owner), name_(std::move(name)), kind_(kind) {}

TControl::TControl(TForm& owner, std::string name, ComponentKind kind, TControl* parent,
                   TRect bounds)
    : TComponent(owner, std::move(name), kind), parent_(parent), bounds_(bounds) {}

// Damaged while shown: before it goes, after it comes.
void TControl::SetVisible(bool visible) {
  if (visible_ == visible)
    return;
  if (!visible) {
    DamageMove();  // where it was painted, while it still shows
    Changed();
  }
  visible_ = visible;
  if (visible)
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
  if (BoundsRect() == bounds)
    return;
  if (!paintedAt_)
    paintedAt_ = bounds_;
  if (!movedFrom_) {
    movedFrom_ = bounds_;
    Owner().Moved(*this);
  }
  bounds_ = bounds;
}

void TControl::DamageMove() {
  if (!movedFrom_)
    return;
  const TRect old = *movedFrom_;
  // Clearing the note first makes a second call harmless, and a control that moved away and back
  // damages nothing.
  movedFrom_.reset();
  if (old != bounds_)
    DamageResize(old);
}

// A self-sizing label whose extent is still to be taken damages the extent it
// will be painted with: the one it was last painted with, if it was, was
// recorded by the change that made it stale.
void TControl::Changed() const {
  if (sizeStale_)
    Owner().DamageBounds(*this);
  else
    Owner().DamageIn(*this, bounds_);
}

// What differs on screen between the old rectangle and the new one. Whatever a
// control draws inside moves with its top-left corner, so both rectangles are
// damaged; a panel that keeps its corner, or draws nothing inside, damages only
// what it uncovers and newly covers, and what its size places (caption, bevel).
void TControl::DamageResize(const TRect& old) const {
  TForm& form = Owner();
  if (this == &form) {
    form.DamageAll();
    return;
  }
  if (!Showing())
    return;
  const TRect& now = bounds_;
  const bool sameCorner = old.Left == now.Left && old.Top == now.Top;
  const auto* panel = Kind() == ComponentKind::Panel ? static_cast<const TPanel*>(this) : nullptr;
  const bool edgesOnly = panel != nullptr && (sameCorner || !panel->DrawsInside());
  if (!edgesOnly) {
    form.DamageIn(*this, old);
    form.DamageIn(*this, now);
    return;
  }
  std::array<TRect, 4> pieces{};
  for (std::size_t i = 0, n = Subtract(old, now, pieces); i < n; ++i)
    form.DamageIn(*this, pieces[i]);
  for (std::size_t i = 0, n = Subtract(now, old, pieces); i < n; ++i)
    form.DamageIn(*this, pieces[i]);
  if (!sameCorner)
    return;
  if (panel->CaptionShows()) {
    const TRect caption = panel->CaptionRect();
    const TRect before{(old.Width - caption.Width) / 2, (old.Height - caption.Height) / 2,
                       caption.Width, caption.Height};
    form.DamageIn(*this, Offset(caption, now.Left, now.Top));
    form.DamageIn(*this, Offset(before, old.Left, old.Top));
  }
  if (panel->BevelOuter() == TBevelCut::bvRaised && panel->BevelWidth() > 0) {
    form.DamageIn(*this, old);
    form.DamageIn(*this, now);
  }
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

// Calling an empty std::function throws, so this and the other event methods test for a handler
// first.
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

void TPanel::SetColor(TColor color) {
  if (color_ == color)
    return;
  color_ = color;
  Changed();
}

void TPanel::SetCaption(std::string_view caption) {
  if (caption_ == caption)
    return;
  Changed();
  caption_ = caption;
  Changed();
}

void TPanel::SetFont(const TFont& font) {
  if (font_ == font)
    return;
  Changed();
  font_ = font;
  Changed();
}

// Text blended onto its own colour leaves every pixel as it was.
bool TPanel::CaptionShows() const {
  return !caption_.empty() && font_.Color != color_;
}

// Text larger than the panel gets a negative corner and stays centred: 140 pixels in a width of
// 100 start at -20.
TRect TPanel::CaptionRect() const {
  const Extent text = Owner().MeasureText(caption_, font_);
  return {(Width() - text.Width) / 2, (Height() - text.Height) / 2, text.Width, text.Height};
}

bool TPanel::DrawsInside() const {
  if (CaptionShows() || (bevelOuter_ == TBevelCut::bvRaised && bevelWidth_ > 0))
    return true;
  for (const TControl* child : Owner().StackingOrder(*this)) {
    if (child->Visible() && child->Kind() != ComponentKind::TrackBar)
      return true;
  }
  return false;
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

// The old text's rectangle and the new one's are damaged; the new extent is
// measured when the damage is placed, if it shows, else when something reads it.
void TLabel::SetCaption(std::string_view caption) {
  if (caption_ == caption)
    return;
  // Has to run while caption_ is still the old text, because a size left stale by an earlier
  // change may be settled from it here.
  Changed();
  caption_ = caption;
  if (autoSize_)
    SizeStale();
  Changed();
}

void TLabel::SetFont(const TFont& font) {
  if (font_ == font)
    return;
  Changed();
  font_ = font;
  if (autoSize_)
    SizeStale();
  Changed();
}

void TLabel::SetFontSize(int points) {
  TFont font = font_;
  font.Size = points;
  SetFont(font);
}

void TLabel::SetFontColor(TColor color) {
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
  Changed();
  autoSize_ = autoSize;
  if (autoSize_)
    SizeStale();
  Changed();
}

// The top-left corner stays; only the extent follows the text.
void TLabel::Settle() const {
  const Extent extent = Owner().MeasureText(caption_, font_);
  SettleExtent(extent);
}

TShape::TShape(TForm& owner, std::string name, TControl& parent, TRect bounds)
    : TControl(owner, std::move(name), ComponentKind::Shape, &parent, bounds) {}

void TShape::SetShape(TShapeType shape, TColor brush, TColor pen, int penWidth) {
  if (shape_ == shape && brushColor_ == brush && penColor_ == pen && penWidth_ == penWidth)
    return;
  shape_ = shape;
  brushColor_ = brush;
  penColor_ = pen;
  penWidth_ = penWidth;
  Changed();
}

TTrackBar::TTrackBar(TForm& owner, std::string name, TControl& parent, TRect bounds)
    : TControl(owner, std::move(name), ComponentKind::TrackBar, &parent, bounds) {}

// A maximum below the minimum is raised to it, so 5 and 2 give the range 5 to 5 and the clamps get
// valid bounds. The position may shift here without OnChange.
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

// Counted from the start of the period rather than from the last delivery, so delays do not add
// up. An interval of zero or less is never due.
std::optional<Millis> TTimer::NextDue() const {
  if (!enabled_ || interval_ <= 0)
    return std::nullopt;
  return periodStart_ + (fired_ + 1) * interval_;
}

// Needs a positive interval, which holds when NextDue has a value. With an interval of 1000
// started at 0 and nothing fired, a call at 3500 sets fired_ to 3, and the next event is due at
// 4000. The count is updated before the handler runs, so a restart inside the handler is not
// overwritten.
void TTimer::Fire(Millis now) {
  fired_ = std::max(fired_ + 1, (now - periodStart_) / interval_);
  if (OnTimer)
    OnTimer(*this);
}

}  // namespace quorvel
