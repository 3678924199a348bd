#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace quorvel {

enum class PointerButton { NoButton, Left, Right, Middle };

// One pointer event, in the form's client coordinates, as the window layer
// hands it over after translating the toolkit's own event.
struct PointerEvent {
  enum class Kind {
    Move,        // the pointer moved to x, y
    Press,       // `button` went down at x, y
    Release,     // `button` went up at x, y
    LeftWindow,  // the pointer left the window while nothing held the capture
  };
  Kind kind = Kind::Move;
  // Valid for Move, Press and Release. May lie outside the client area while a
  // button is held, since the window then keeps receiving the pointer. Any int
  // is taken; the router clamps far-off values to a range where sums stay exact.
  int x = 0;
  int y = 0;
  // Valid for Press and Release; NoButton for every other kind.
  PointerButton button = PointerButton::NoButton;
  // Valid for Press: 1 for a single press, 2 for the press that completes a
  // double click. The loop's own rules count it (see DoubleClick); what the
  // toolkit counted is not used.
  int clicks = 1;
};

// The few pointer events one event of a window system (a touch, one of SDL's)
// turns into, in order, without allocating.
template <std::size_t Capacity>
class PointerEvents {
 public:
  // Only from one kept by name: the span points into it.
  std::span<const PointerEvent> Events() const& { return {events_.data(), count_}; }
  std::span<const PointerEvent> Events() const&& = delete;
  void Add(const PointerEvent& event) { events_.at(count_++) = event; }

 private:
  std::array<PointerEvent, Capacity> events_{};
  std::size_t count_ = 0;
};

}  // namespace quorvel
