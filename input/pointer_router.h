#pragma once

#include <optional>

#include "input/pointer_event.h"
#include "rules/form.h"

namespace quorvel {

// The control under a point of the form's client area: a visible label or shape
// before the panel that holds it, a visible panel before the form; nullptr
// outside the client area.
//
// Children are walked top-most first (the later created lies above), hidden ones
// skipped, and a child only counts inside its parent's rectangle. Panels lie above
// the labels and shapes drawn on the same parent. Where labels or shapes overlap,
// one with a click handler comes before those without, whatever their order.
// Only 0..Width-1 x 0..Height-1 of the form counts: the bands are wider than the
// window, and the excess is not part of it.
TControl* ControlAt(const TForm& form, int x, int y);

// The window a press at a point lands in: the panel or the form that the control
// under it is, or is drawn on; nullptr outside the client area.
TControl* WindowAt(const TForm& form, int x, int y);

// Routes pointer events to the form's controls: which control receives a
// movement, who holds the capture, when a click happens, and enter/leave.
// Routing is generic: a control "receives" an event by having its bound handler
// raised (MouseMove, Click, MouseEnter, MouseLeave), which does nothing when
// unbound.
//
// event         | situation                                   | who receives it
// --------------+---------------------------------------------+---------------------------------
// Move          | no capture, inside the client area          | the control under the pointer
//               |                                             | (a label or shape before its
//               |                                             | panel; the panel's own handler
//               |                                             | does not run)
// Move          | no capture, outside the client area         | nobody
// Move          | capture held                                | the holder, wherever the
//               |                                             | pointer is
// Move          | any, repeated at the same point             | every one is delivered
// Press left    | odd `clicks` (a single press)               | the control under the pointer
//               |                                             | takes the capture, a click is
//               |                                             | armed
// Press left    | even `clicks` (a double-click press)        | the control under the pointer
//               |                                             | takes the capture, no click
// Release left  | click armed, pointer inside the holder's    | the capture ends, then the
//               | current rectangle, holder still showing     | holder's Click()
// Release left  | otherwise                                   | the capture ends; nobody
// Press/Release | right or middle button                      | nobody; nothing changes
// LeftWindow    | no capture                                  | the pointer counts as outside
// LeftWindow    | capture held                                | ignored: the window keeps the
//               |                                             | pointer while a button is held
// CheckResting  | no capture, pointer inside, the control a   | that control: one Move at the
//               | movement there would go to is not the one   | pointer, routed like a real one
//               | the last movement went to                   |
// CheckResting  | the same control, a capture held, or the    | nobody
//               | pointer outside or gone                     |
// CheckHover    | control under the last known pointer        | previous one MouseLeave(), then
//               | differs from the previous check             | the new one MouseEnter()
// CheckHover    | pointer outside or gone                     | as above with nobody found
// CheckHover    | capture held                                | the control under the pointer
//               |                                             | is still found and remembered,
//               |                                             | but only the holder receives
//               |                                             | its leave or enter
//
// Movement handlers get the pointer relative to the receiving control. Hidden
// controls take no part in any row.
class PointerRouter {
 public:
  explicit PointerRouter(TForm& form);

  void Handle(const PointerEvent& event);
  // The window system reports a movement when what lies under a resting pointer
  // changes (a band moved under it, a panel shown or hidden, a capture ended):
  // delivers that movement if it is due. Run after input and timers, before
  // CheckHover.
  void CheckResting();
  // The enter/leave check; run once all pending input is handled, before waiting.
  void CheckHover();
  // Whether the check would now find another control than it found last: what
  // lies under the pointer changed since.
  bool HoverOutdated() const;

  TControl* Captured() const { return captured_; }
  TControl* Hovered() const { return hovered_; }

  // Pointer positions are clamped to this far outside the client area, so no
  // sum or difference of coordinates can overflow.
  static constexpr int kFarAway = 1 << 24;
  static constexpr int kRestingReportsPerTurn = 4;

 private:
  struct Point {
    int x = 0;
    int y = 0;
  };
  enum class PendingClick { None, Armed };

  void Move(Point at);
  void Press(Point at, int clicks);
  void Release(Point at);
  void SetHovered(TControl* found);
  void Deliver(TControl& target, Point at);

  TForm& form_;
  TControl* captured_ = nullptr;
  TControl* hovered_ = nullptr;
  // The control the last movement, real or reported for a resting pointer, went to.
  TControl* lastMoved_ = nullptr;
  PendingClick pendingClick_ = PendingClick::None;
  // Where the pointer was last seen, in client coordinates; empty once it left.
  std::optional<Point> pointer_;
};

}  // namespace quorvel
