/*
 * Converts counter ticks to form milliseconds in integers, rounding down when reading the time and
 * up when waiting.
 */
#include "window/form_clock.h"

#include <algorithm>
#include <climits>

namespace quorvel {

// Whole seconds and the rest apart: a counter at nanoseconds overflows 64 bits
// times 1000 after 213 days.
Millis FormClock::At(std::uint64_t counter) const {
  const std::uint64_t elapsed = counter - zero_;
  return static_cast<Millis>(elapsed / frequency_ * 1000 +
                             elapsed % frequency_ * 1000 / frequency_);
}

int FormClock::MillisUntil(Millis due, std::uint64_t counter) const {
  const auto dueMs = static_cast<std::uint64_t>(std::max<Millis>(due, 0));
  // Rounded up to a whole tick: at 3 ticks a second, due 500 gives (1500 + 999) / 1000 = 2, where
  // At reads 666; tick 1 would read 333.
  const std::uint64_t dueAt = dueMs / 1000 * frequency_ + (dueMs % 1000 * frequency_ + 999) / 1000;
  const std::uint64_t elapsed = counter - zero_;
  if (dueAt <= elapsed)
    return 0;
  const std::uint64_t left = dueAt - elapsed;
  const std::uint64_t ms =
      left / frequency_ * 1000 + (left % frequency_ * 1000 + frequency_ - 1) / frequency_;
  return static_cast<int>(std::min<std::uint64_t>(ms, INT_MAX));
}

Millis FormClock::StampedAt(std::uint32_t stamp, std::uint64_t ticks, Millis now) {
  // Unsigned subtraction survives the wrap: ticks 5 and stamp 4294967290 give age 11.
  const std::uint32_t age = static_cast<std::uint32_t>(ticks) - stamp;
  return now - static_cast<Millis>(age);
}

}  // namespace quorvel
