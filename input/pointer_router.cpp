#include "input/pointer_router.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

// The control's rectangle in the form's client coordinates.
TRect RectInForm(const TControl& control) {
  TRect rect{0, 0, control.Width(), control.Height()};
  for (const TControl* c = &control; c != nullptr; c = c->Parent()) {
    rect.Left += c->Left();
    rect.Top += c->Top();
  }
  return rect;
}

// x, y are in `container`'s client coordinates and known to lie inside it, so a
// child is only ever found within its parent's rectangle.
TControl* ControlIn(const TForm& form, TControl& container, int x, int y) {
  const std::vector<TControl*>& children = form.StackingOrder(container);
  TControl* drawn = nullptr;  // the top-most label or shape under the point
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    TControl& c = **child;
    if (!c.Visible() || !c.BoundsRect().Contains(x, y))
      continue;
    // A panel is a window of its own: what lies under the pointer is inside it.
    // Panels lie above everything drawn on the same parent, so none comes later.
    if (c.IsWindowed())
      return ControlIn(form, c, x - c.Left(), y - c.Top());
    // Where a label that answers a click lies beneath one that does not, the
    // pointer reaches the one that answers: a long best result lies above "X"
    // and must not take away the one way to end the game.
    if (c.OnClick)
      return &c;
    if (drawn == nullptr)
      drawn = &c;
  }
  return drawn != nullptr ? drawn : &container;
}

}  // namespace

TControl* ControlAt(const TForm& form, int x, int y) {
  const TRect client{0, 0, form.Width(), form.Height()};
  if (!client.Contains(x, y))
    return nullptr;
  // A form owns itself: this is the form as the control that events go to.
  return ControlIn(form, form.Owner(), x, y);
}

TControl* WindowAt(const TForm& form, int x, int y) {
  TControl* control = ControlAt(form, x, y);
  while (control != nullptr && !control->IsWindowed())
    control = control->Parent();
  return control;
}

PointerRouter::PointerRouter(TForm& form) : form_(form) {}

void PointerRouter::Handle(const PointerEvent& event) {
  const Point at{std::clamp(event.x, -kFarAway, kFarAway),
                 std::clamp(event.y, -kFarAway, kFarAway)};
  switch (event.kind) {
    case PointerEvent::Kind::Move:
      Move(at);
      break;
    case PointerEvent::Kind::Press:
      if (event.button == PointerButton::Left)
        Press(at, event.clicks);
      break;
    case PointerEvent::Kind::Release:
      if (event.button == PointerButton::Left)
        Release(at);
      break;
    case PointerEvent::Kind::LeftWindow:
      // While a button is held the window keeps receiving the pointer, so a leave
      // reported then is not the pointer going away.
      if (captured_ == nullptr)
        pointer_.reset();
      break;
  }
}

void PointerRouter::Move(Point at) {
  pointer_ = at;
  TControl* const target = captured_ != nullptr ? captured_ : ControlAt(form_, at.x, at.y);
  lastMoved_ = target;
  if (target != nullptr && target->Showing())
    Deliver(*target, at);
}

void PointerRouter::Deliver(TControl& target, Point at) {
  const TRect rect = RectInForm(target);
  target.MouseMove(TShiftState{.Left = captured_ != nullptr}, at.x - rect.Left, at.y - rect.Top);
}

void PointerRouter::CheckResting() {
  // A movement delivered here may change the layout again (a band that came under
  // the pointer loses, and the lost layout brings the banner); that is reported in
  // the same turn. Layouts settle after a step or two; the bound is a safeguard.
  for (int reported = 0; reported < kRestingReportsPerTurn; ++reported) {
    if (captured_ != nullptr || !pointer_)
      return;
    TControl* const under = ControlAt(form_, pointer_->x, pointer_->y);
    if (under == nullptr || under == lastMoved_)
      return;
    Move(*pointer_);
  }
}

void PointerRouter::Press(Point at, int clicks) {
  pointer_ = at;
  if (captured_ != nullptr)
    return;
  captured_ = ControlAt(form_, at.x, at.y);
  // An even count is the press that completes a double click: that is a
  // double-click message, which takes the capture but is no click of its own.
  pendingClick_ = clicks % 2 != 0 ? PendingClick::Armed : PendingClick::None;
}

void PointerRouter::Release(Point at) {
  pointer_ = at;
  TControl* const holder = std::exchange(captured_, nullptr);
  const PendingClick pending = std::exchange(pendingClick_, PendingClick::None);
  if (holder == nullptr || pending != PendingClick::Armed || !holder->Showing())
    return;
  // The holder's rectangle now, not at the press: a label may have resized since.
  if (RectInForm(*holder).Contains(at.x, at.y))
    holder->Click();
}

void PointerRouter::CheckHover() {
  SetHovered(pointer_ ? ControlAt(form_, pointer_->x, pointer_->y) : nullptr);
}

bool PointerRouter::HoverOutdated() const {
  return hovered_ != (pointer_ ? ControlAt(form_, pointer_->x, pointer_->y) : nullptr);
}

// While a capture holds, the check still follows the pointer, but only the
// holder hears of it: dragged onto "X" and released there, "X" has already been
// found and stays as it is until the pointer leaves it and comes back.
void PointerRouter::SetHovered(TControl* found) {
  if (hovered_ == found)
    return;
  TControl* const previous = std::exchange(hovered_, found);
  const auto hears = [this](const TControl* c) {
    return c != nullptr && (captured_ == nullptr || c == captured_);
  };
  if (hears(previous))
    previous->MouseLeave();
  if (hears(found))
    found->MouseEnter();
}

}  // namespace quorvel
