#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "input/pointer_event.h"
#include "rules/components.h"

namespace quorvel {

// A finger on a touch screen as the pointer: where it touches and moves, the
// pointer moves there with no button held, so that a band or the background
// under it loses as under a mouse; lifting it is the pointer leaving. A short
// tap is a click where it lifted: lifted within kTapMillis of touching, no
// further than kTapReach from where it touched in either direction. One finger
// is the pointer at a time; others are not followed. Positions are the page's
// (CSS pixels, which a finger covers alike at any density) and are handed on
// as they are.
class TouchPointer {
 public:
  enum class Kind { Down, Move, Up, Cancel };
  struct Touch {
    Kind kind = Kind::Move;
    long finger = 0;  // the page's own identifier of the touch
    int x = 0;
    int y = 0;
    Millis at = 0;
  };

  // At most three of the pointer's events from one touch.
  using Taken = PointerEvents<3>;

  Taken Take(const Touch& touch);

  static constexpr Millis kTapMillis = 500;
  static constexpr int kTapReach = 10;

 private:
  struct Down {
    long finger = 0;
    int x = 0;
    int y = 0;
    Millis at = 0;
  };
  std::optional<Down> down_;  // the finger that is the pointer, while it touches
};

}  // namespace quorvel
