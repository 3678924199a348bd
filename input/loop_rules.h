#pragma once

#include <optional>
#include <span>

#include "input/pointer_event.h"
#include "input/pointer_router.h"
#include "rules/form.h"

namespace quorvel {

// Two left presses make a double click, as the form's platform counts them: the
// second comes within `Time` milliseconds of the first, inside a square of `Box`
// pixels centred on it, and in the same window (the form or a panel; a label or
// the shape counts as the panel it is drawn on). A third press starts a new count.
struct DoubleClick {
  Millis Time = 500;
  int Box = 4;
};

// What the window must draw: the form, read as it stands, inside `damage`
// (client coordinates, in form pixels).
struct Frame {
  const TForm& form;
  std::span<const TRect> damage;
};

// The message loop's own rules, without the toolkit that waits and paints: the
// one door through which the window layer reaches the game. One turn of the loop,
// as the window layer drives it:
//
// step                        | what happens
// ----------------------------+-----------------------------------------------------
// wait                        | until input comes or WakeAt() is reached; forever
//                             | when WakeAt() is empty
// Input(event, stamped), each | the event is routed at once, in the order queued,
//                             | with the form's clock at its stamp; no timer runs
//                             | first, so input made during a stall is judged
//                             | against the layout that was on the screen then
// Resize, Rescale, Expose,    | the window system's own news, in the same order:
// Close                       | the client area's new size, a new scale to draw
//                             | at, the window's pixels lost, the window closed
//                             | (see each)
// Turn(now)                   | if input or a resize came, a timer fell due or a
//                             | check is owed after a paint:
//                             | 1. each timer that is due fires once, however many
//                             |    of its intervals the wait overran, in due order
//                             |    (ties in creation order), and keeps its grid
//                             | 2. a movement for the resting pointer, if what lies
//                             |    under it changed (PointerRouter::CheckResting)
//                             | 3. the enter/leave check
//                             | otherwise nothing: an event that is no input (an
//                             | expose, a focus change, a watch) takes no turn
// HoldPointer()               | whether the window must keep the pointer (a capture
//                             | is held), to be applied before the next wait
// ToPaint(), Painted()        | what must be drawn, if anything; once it is drawn
//                             | and pushed, Painted()
// Closed()                    | the loop ends
//
// A paint is one more message on the form's platform, so the enter/leave check
// follows it: when the check would now find another control (a label resized
// under a resting pointer), Painted() owes one more turn, kCheckPace after the
// last turn. The banner's two texts, whose right ends differ, thus alternate
// under a pointer resting between those ends at the display's rate, and a
// pointer resting anywhere else costs nothing.
class LoopRules {
 public:
  explicit LoopRules(TForm& form, DoubleClick doubleClick = {});

  void Input(PointerEvent event, Millis stamped);
  // The client area is now `width` x `height` form pixels; any int is taken.
  // What lies under a resting pointer may have changed: the next turn checks.
  void Resize(int width, int height);
  // The window now draws at another scale (it went to a screen of another
  // density), where a text may measure a pixel more or less: every text is
  // measured again and all of it is drawn again. What lies under a resting
  // pointer may have changed: the next turn checks.
  void Rescale();
  // The window system lost what the window showed: all of it is drawn again.
  void Expose();
  // The window system closes the window (its close button, the session ending).
  void Close();
  void Turn(Millis now);

  std::optional<Millis> WakeAt() const;
  bool HoldPointer() const { return router_.Captured() != nullptr; }
  std::optional<Frame> ToPaint();
  void Painted();
  bool Closed() const { return form_.Closed(); }

  const PointerRouter& Router() const { return router_; }

  // The least time from one turn to a check owed after a paint: a frame of a
  // 60 Hz display.
  static constexpr Millis kCheckPace = 16;

 private:
  struct Press {
    Millis at = 0;
    int x = 0;
    int y = 0;
    const TControl* window = nullptr;
    int clicks = 0;
  };

  int CountClicks(const PointerEvent& press, Millis stamped);

  TForm& form_;
  PointerRouter router_;
  DoubleClick doubleClick_;
  std::optional<Press> lastPress_;
  // Input or a resize came since the last turn: the next one checks.
  bool checkOwed_ = false;
  std::optional<Millis> lastTurn_;
  // When the check a paint owes is due.
  std::optional<Millis> recheckAt_;
};

}  // namespace quorvel
