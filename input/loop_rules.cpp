#include "input/loop_rules.h"

#include <algorithm>
#include <cstdlib>

#include "input/window_size.h"

namespace quorvel {

LoopRules::LoopRules(TForm& form, DoubleClick doubleClick)
    : form_(form), router_(form), doubleClick_(doubleClick) {}

void LoopRules::Input(PointerEvent event, Millis stamped) {
  // Timers that fell due meanwhile wait for Turn: input goes first.
  form_.SetNow(stamped);
  if (event.kind == PointerEvent::Kind::Press)
    event.clicks = CountClicks(event, stamped);
  router_.Handle(event);
  checkOwed_ = true;
}

// The layout reads the form's height at its next run; hit-testing reads both.
// The pixels per window coordinate may have changed with the size, so all of it
// is drawn again.
void LoopRules::Resize(int width, int height) {
  form_.SetWidth(ClampWindowSide(width));
  form_.SetHeight(ClampWindowSide(height));
  form_.Invalidate();
  checkOwed_ = true;
}

void LoopRules::Rescale() {
  form_.TextsMeasureAnew();
  checkOwed_ = true;
}

void LoopRules::Expose() {
  form_.Invalidate();
}

void LoopRules::Close() {
  form_.Close();
}

void LoopRules::Turn(Millis now) {
  const std::optional<Millis> wake = WakeAt();
  const bool woken = wake && *wake <= now;
  if (!checkOwed_ && !woken)
    return;
  checkOwed_ = false;
  recheckAt_.reset();
  lastTurn_ = now;
  form_.DeliverDue(now);
  router_.CheckResting();
  router_.CheckHover();
}

std::optional<Millis> LoopRules::WakeAt() const {
  const std::optional<Millis> due = form_.NextDue();
  if (!recheckAt_)
    return due;
  return due ? std::min(*due, *recheckAt_) : *recheckAt_;
}

std::optional<Frame> LoopRules::ToPaint() {
  const Region& damage = form_.Damage();
  if (damage.Empty())
    return std::nullopt;
  return Frame{form_, damage.Rects()};
}

void LoopRules::Painted() {
  form_.Painted();
  if (router_.HoverOutdated())
    recheckAt_ = lastTurn_.value_or(form_.Now()) + kCheckPace;
}

int LoopRules::CountClicks(const PointerEvent& press, Millis stamped) {
  if (press.button != PointerButton::Left) {
    lastPress_.reset();
    return 1;
  }
  // Differences of far-off coordinates are taken in 64 bits.
  const auto near = [this](int a, int b) {
    return 2 * std::llabs(static_cast<long long>(a) - b) <= doubleClick_.Box;
  };
  // Found before the press is routed: the first press of a pair may have hidden
  // the window it landed in.
  const TControl* const window = WindowAt(form_, press.x, press.y);
  const bool second = lastPress_ && lastPress_->clicks == 1 && stamped >= lastPress_->at &&
                      stamped - lastPress_->at <= doubleClick_.Time &&
                      near(press.x, lastPress_->x) && near(press.y, lastPress_->y) &&
                      window != nullptr && window == lastPress_->window;
  lastPress_ = Press{stamped, press.x, press.y, window, second ? 2 : 1};
  return lastPress_->clicks;
}

}  // namespace quorvel
