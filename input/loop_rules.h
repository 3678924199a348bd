#pragma once

#include <optional>

#include "input/pointer_event.h"
#include "input/pointer_router.h"
#include "rules/form.h"

namespace quorvel {

// Two left presses make a double click, as the form's platform counts them: the
// second comes within `Time` milliseconds of the first and inside a square of
// `Box` pixels centred on it. A third press starts a new count.
struct DoubleClick {
  Millis Time = 500;
  int Box = 4;
};

// The message loop's own rules, without the toolkit that waits and paints. One
// turn of the loop, as the window layer drives it:
//
// step                        | what happens
// ----------------------------+-----------------------------------------------------
// wait                        | until input comes or WakeAt() is reached; forever
//                             | when WakeAt() is empty
// Input(event, stamped), each | the event is routed at once, in the order queued,
//                             | with the form's clock at its stamp; no timer runs
//                             | first, so input made during a stall is judged
//                             | against the layout that was on the screen then
// Turn(now)                   | 1. each timer that is due fires once, however many
//                             |    of its intervals the wait overran, in due order
//                             |    (ties in creation order), and keeps its grid
//                             | 2. a movement for the resting pointer, if what lies
//                             |    under it changed (PointerRouter::CheckResting)
//                             | 3. the enter/leave check
// HoldPointer()               | whether the window must keep the pointer (a capture
//                             | is held), to be applied before the next wait
// Paint()                     | whether anything visible changed and must be drawn
class LoopRules {
 public:
  explicit LoopRules(TForm& form, DoubleClick doubleClick = {});

  void Input(PointerEvent event, Millis stamped);
  void Turn(Millis now);

  std::optional<Millis> WakeAt() const { return form_.NextDue(); }
  bool HoldPointer() const { return router_.Captured() != nullptr; }
  bool Paint() const { return form_.NeedsRepaint(); }

  const PointerRouter& Router() const { return router_; }

 private:
  struct Press {
    Millis at = 0;
    int x = 0;
    int y = 0;
    int clicks = 0;
  };

  int CountClicks(const PointerEvent& press, Millis stamped);

  TForm& form_;
  PointerRouter router_;
  DoubleClick doubleClick_;
  std::optional<Press> lastPress_;
};

}  // namespace quorvel
