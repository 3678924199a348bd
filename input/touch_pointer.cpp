/*
 * Turns one finger's touches into pointer events, keeping its start in down_ from Down until Up or
 * Cancel; a further Down or another finger's touch meanwhile yields nothing.
 */
#include "input/touch_pointer.h"

#include <cstdlib>

namespace quorvel {

TouchPointer::Taken TouchPointer::Take(const Touch& touch) {
  Taken taken;
  if (touch.kind == Kind::Down) {
    if (down_)
      return taken;
    down_ = Down{touch.finger, touch.x, touch.y, touch.at};
    taken.Add({.kind = PointerEvent::Kind::Move, .x = touch.x, .y = touch.y});
    return taken;
  }
  if (!down_ || down_->finger != touch.finger)
    return taken;
  switch (touch.kind) {
    case Kind::Move:
      taken.Add({.kind = PointerEvent::Kind::Move, .x = touch.x, .y = touch.y});
      return taken;
    // Only start and end count, not the path between: after a Down at (100, 100) at 0, a lift at
    // (110, 95) at 500 is a tap, one at (111, 95) is not.
    case Kind::Up: {
      // Widened: any int is taken, and a difference of two may not fit one.
      const bool tap = touch.at - down_->at <= kTapMillis &&
                       std::llabs(1LL * touch.x - down_->x) <= kTapReach &&
                       std::llabs(1LL * touch.y - down_->y) <= kTapReach;
      down_.reset();
      if (tap) {
        taken.Add({.kind = PointerEvent::Kind::Press,
                   .x = touch.x,
                   .y = touch.y,
                   .button = PointerButton::Left});
        taken.Add({.kind = PointerEvent::Kind::Release,
                   .x = touch.x,
                   .y = touch.y,
                   .button = PointerButton::Left});
      }
      // Comes last, since PointerRouter ignores LeftWindow while a press holds the capture; the
      // release has to end it first.
      taken.Add({.kind = PointerEvent::Kind::LeftWindow});
      return taken;
    }
    case Kind::Cancel:
      down_.reset();
      taken.Add({.kind = PointerEvent::Kind::LeftWindow});
      return taken;
    // Not reached: a Down has already returned above.
    case Kind::Down:
      break;
  }
  return taken;
}

}  // namespace quorvel
