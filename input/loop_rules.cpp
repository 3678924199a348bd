#include "input/loop_rules.h"

#include <cstdlib>

namespace quorvel {

LoopRules::LoopRules(TForm& form, DoubleClick doubleClick)
    : form_(form), router_(form), doubleClick_(doubleClick) {}

void LoopRules::Input(PointerEvent event, Millis stamped) {
  // Timers that fell due meanwhile wait for Turn: input goes first.
  form_.SetNow(stamped);
  if (event.kind == PointerEvent::Kind::Press)
    event.clicks = CountClicks(event, stamped);
  router_.Handle(event);
}

void LoopRules::Turn(Millis now) {
  form_.DeliverDue(now);
  router_.CheckResting();
  router_.CheckHover();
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
  const bool second = lastPress_ && lastPress_->clicks == 1 && stamped >= lastPress_->at &&
                      stamped - lastPress_->at <= doubleClick_.Time &&
                      near(press.x, lastPress_->x) && near(press.y, lastPress_->y);
  lastPress_ = Press{stamped, press.x, press.y, second ? 2 : 1};
  return lastPress_->clicks;
}

}  // namespace quorvel
