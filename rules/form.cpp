/*
 * Builds a form and the components it owns from a stored description, then keeps track of what
 * must be repainted and when its timers run. The controls' setters report moves and damaged
 * rectangles here, which wait in two lists of limited size. PlaceDamage turns them into form
 * coordinates, cut down to what is really visible, and Painted then starts the next frame's
 * account. Timers are polled in the caller's time: NextDue tells when to come back, and DeliverDue
 * or AdvanceTo runs the handlers.
 */
#include "rules/form.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace quorvel {
namespace {

TFont MakeFont(const FontDescription& d) {
  // The font keeps points, so a pixel height may not come back exactly: 13 becomes 10 points and
  // reads back as 13, but 14 becomes 11 points (10.5 rounded up) and reads back as 15.
  return TFont{std::string(d.Name), PixelsToPoints(d.Height), d.charset, d.Color};
}

}  // namespace

TForm::TForm(const FormDescription& description, TextMeasure measure)
    : TControl(*this, std::string(description.Name), ComponentKind::Form, nullptr,
               {0, 0, description.ClientWidth, description.ClientHeight}),
      measure_(std::move(measure)),
      caption_(description.Caption),
      color_(description.Color),
      font_(MakeFont(description.Font)),
      screenLeft_(description.Left),
      screenTop_(description.Top) {
  // Create looks parents up among the components already made, so the description must list a
  // parent before its children.
  for (const ComponentDescription& component : description.Components)
    Create(component);
  creating_ = false;
  DamageAll();
}

// Builds one component with its stored values, as loading a stored form does.
void TForm::Create(const ComponentDescription& d) {
  // An empty parent name means the form itself. A name that belongs to a timer fails like an
  // unknown one, since a timer is no control.
  TControl* parent = d.Parent.empty() || d.Parent == Name()
                         ? this
                         : dynamic_cast<TControl*>(FindComponent(d.Parent));
  if (parent == nullptr)
    throw std::logic_error("unknown parent " + std::string(d.Parent));
  const std::string name(d.Name);
  std::unique_ptr<TComponent> made;
  switch (d.Kind) {
    case ComponentKind::Panel: {
      auto panel = std::make_unique<TPanel>(*this, name, *parent, d.Bounds);
      panel->SetColor(d.Color);
      panel->SetCaption(d.Caption);
      panel->SetFont(d.Font ? MakeFont(*d.Font) : font_);
      panel->SetBevel(d.BevelOuter, d.BevelWidth);
      made = std::move(panel);
      break;
    }
    case ComponentKind::Label: {
      auto label = std::make_unique<TLabel>(*this, name, *parent, d.Bounds);
      label->SetTransparent(d.Transparent);
      // A loaded label sizes itself to its caption in the font it really gets.
      label->SetFont(d.Font ? MakeFont(*d.Font) : font_);
      label->SetCaption(d.Caption);
      made = std::move(label);
      break;
    }
    case ComponentKind::Shape: {
      auto shape = std::make_unique<TShape>(*this, name, *parent, d.Bounds);
      shape->SetShape(d.Shape, d.BrushColor, d.PenColor, d.PenWidth);
      made = std::move(shape);
      break;
    }
    case ComponentKind::TrackBar: {
      auto slider = std::make_unique<TTrackBar>(*this, name, *parent, d.Bounds);
      // The range comes before the position, which is clamped as it is set: in the default range
      // 0..10 a stored 70 would end as 10.
      slider->SetRange(d.Min, d.Max);
      slider->SetOrientation(d.Orientation);
      slider->SetPosition(d.Position);
      made = std::move(slider);
      break;
    }
    case ComponentKind::Timer: {
      auto timer = std::make_unique<TTimer>(*this, name);
      timer->SetInterval(d.Interval);
      timer->SetEnabled(d.Enabled);
      timers_.push_back(timer.get());
      made = std::move(timer);
      break;
    }
    case ComponentKind::Form:
      throw std::logic_error("a form cannot hold a form");
  }
  if (auto* control = dynamic_cast<TControl*>(made.get())) {
    controls_.push_back(control);
    control->SetVisible(d.Visible);
    control->SetTabOrder(d.TabOrder);
    // Panels lie above whatever else is drawn on the same parent.
    std::vector<TControl*>& stacked = parent->stacked_;
    // A windowless control goes in just below the first windowed one: label A, panel P, then label
    // B stack as A, B, P.
    const auto firstWindowed = std::find_if(stacked.begin(), stacked.end(),
                                            [](const TControl* c) { return c->IsWindowed(); });
    stacked.insert(control->IsWindowed() ? stacked.end() : firstWindowed, control);
  }
  owned_.push_back(std::move(made));
  creationOrder_.push_back(owned_.back().get());
}

// Direct children in creation order, which is not the stacking order once a label is created after
// a panel.
std::vector<TControl*> TForm::Children(const TControl& parent) const {
  std::vector<TControl*> children;
  for (TComponent* component : creationOrder_) {
    auto* control = dynamic_cast<TControl*>(component);
    if (control != nullptr && control->Parent() == &parent)
      children.push_back(control);
  }
  return children;
}

void TForm::Moved(TControl& control) {
  // A full list makes room by damaging its oldest move early. A control may be listed twice, as
  // hiding it damages its move but leaves the entry; DamageMove does nothing the second time.
  if (movedCount_ == moved_.size()) {
    moved_[0]->DamageMove();
    std::copy(moved_.begin() + 1, moved_.end(), moved_.begin());
    --movedCount_;
  }
  moved_[movedCount_++] = &control;
}

void TForm::DamageMoves() {
  for (std::size_t i = 0; i < movedCount_; ++i)
    moved_[i]->DamageMove();
  movedCount_ = 0;
}

void TForm::DamageAll() {
  damage_.Add({0, 0, Width(), Height()});
}

void TForm::TextsMeasureAnew() {
  for (TComponent* component : creationOrder_) {
    if (component->Kind() != ComponentKind::Label)
      continue;
    auto& label = static_cast<TLabel&>(*component);
    if (label.AutoSize())
      static_cast<TControl&>(label).SizeStale();
  }
  DamageAll();
}

void TForm::DamageIn(const TControl& control, const TRect& rect) {
  if (creating_ || !control.Showing())
    return;
  Record({&control, rect});
}

void TForm::DamageBounds(const TControl& control) {
  if (creating_ || !control.Showing())
    return;
  // No rectangle means the bounds as they are when the damage is placed, so a label changed
  // several times before that is measured once.
  Record({&control, std::nullopt});
}

// A control's damage often comes twice in a step (before and after a change that
// keeps its extent): one record does.
void TForm::Record(const Recorded& damage) {
  const auto end = recorded_.begin() + static_cast<std::ptrdiff_t>(recordedCount_);
  if (std::find(recorded_.begin(), end, damage) != end)
    return;
  // The whole client area covers the dropped records and this one too, so the list can start empty
  // again.
  if (recordedCount_ == recorded_.size()) {
    recordedCount_ = 0;
    DamageAll();
    return;
  }
  recorded_[recordedCount_++] = damage;
}

void TForm::Painted() {
  // Placing first empties both lists, so changes already in this frame don't damage the next one;
  // it also reads paintedAt_, which is reset only afterwards.
  PlaceDamage();
  damage_.Clear();
  paintedAt_.reset();
  for (TControl* control : controls_)
    control->paintedAt_.reset();
}

void TForm::PlaceDamage() {
  // Moves go first because they add to the records placed below.
  DamageMoves();
  for (std::size_t i = 0; i < recordedCount_; ++i) {
    const Recorded& damage = recorded_[i];
    const TControl& control = *damage.control;
    const TControl* parent = control.Parent();
    // Skipping here leaves a label on a wholly covered panel unmeasured.
    if (!damage.rect && parent != nullptr && !Uncovered(*parent))
      continue;
    const TRect rect = damage.rect ? *damage.rect : control.BoundsRect();
    damage_.Add(ShownPart(control, rect));
    // The child's old image lies where its parent was painted: if a panel went from top 40 to 90,
    // a label at 5 inside it damages 95 and also 45.
    if (ParentMoved(control))
      damage_.Add(ShownPart(control, rect, Layout::OnScreen));
  }
  recordedCount_ = 0;
}

bool TForm::ParentMoved(const TControl& control) {
  for (const TControl* c = control.Parent(); c != nullptr; c = c->Parent()) {
    if (c->paintedAt_)
      return true;
  }
  return false;
}

bool TForm::Uncovered(const TControl& parent) const {
  return parent.Parent() == nullptr || !IsEmpty(ShownPart(parent, parent.BoundsRect()));
}

// Climbs from the control to the form, at each level clipping to the parent, cutting away panels
// stacked above and shifting into the parent's own coordinates.
TRect TForm::ShownPart(const TControl& control, TRect rect, Layout layout) const {
  for (const TControl* c = &control; c->Parent() != nullptr; c = c->Parent()) {
    const TControl& parent = *c->Parent();
    const TRect place =
        layout == Layout::OnScreen && parent.paintedAt_ ? *parent.paintedAt_ : parent.BoundsRect();
    rect = Intersection(rect, {0, 0, place.Width, place.Height});
    // Panels fill their whole rectangle, so one above hides what lies under it. One
    // that covers the place only now has damaged it itself.
    const std::vector<TControl*>& stacked = parent.stacked_;
    for (auto above = std::find(stacked.begin(), stacked.end(), c) + 1; above < stacked.end();
         ++above) {
      if ((*above)->Kind() == ComponentKind::Panel && (*above)->Visible())
        rect = Trimmed(rect, (*above)->BoundsRect());
    }
    if (IsEmpty(rect))
      return {};
    rect = Offset(rect, place.Left, place.Top);
  }
  return rect;
}

TComponent* TForm::FindComponent(std::string_view name) const {
  const auto found = std::find_if(creationOrder_.begin(), creationOrder_.end(),
                                  [name](const TComponent* c) { return c->Name() == name; });
  return found == creationOrder_.end() ? nullptr : *found;
}

std::optional<Millis> TForm::NextDue() const {
  std::optional<Millis> next;
  for (const TTimer* timer : timers_) {
    const auto due = timer->NextDue();
    if (due && (!next || *due < *next))
      next = due;
  }
  return next;
}

void TForm::DeliverDue(Millis now) {
  SetNow(now);
  for (;;) {
    // The earliest due event; on a tie the timer created first wins. A timer
    // that fired is due again only after `now`, so each fires once.
    TTimer* next = nullptr;
    Millis nextDue = 0;
    // The timers are searched afresh after each event, since a handler may start, stop or retime
    // any of them.
    for (TTimer* timer : timers_) {
      const auto due = timer->NextDue();
      if (due && *due <= now && (next == nullptr || *due < nextDue)) {
        next = timer;
        nextDue = *due;
      }
    }
    if (next == nullptr)
      return;
    next->Fire(now_);
  }
}

// Stops at every due moment, so no event is merged: a 100 ms timer started at 0 and advanced to
// 350 fires at 100, 200 and 300, where a single DeliverDue(350) fires it once. Either way it is
// next due at 400.
void TForm::AdvanceTo(Millis now) {
  for (std::optional<Millis> due = NextDue(); due && *due <= now; due = NextDue())
    DeliverDue(*due);
  SetNow(now);
}

}  // namespace quorvel
