#pragma once

#include <cstdint>

#include "rules/components.h"

namespace quorvel {

// The form's time in whole milliseconds, read from a high-resolution counter of
// `frequency` ticks a second that stood at `zero` at the form's time zero. It also
// places SDL's event stamps (the low 32 bits of its millisecond ticks) on that
// time, and says how long to wait for a due time. Plain arithmetic, so that each
// rounding is tested without a clock.
class FormClock {
 public:
  FormClock(std::uint64_t frequency, std::uint64_t zero) : frequency_(frequency), zero_(zero) {}

  // The form's time at `counter`, rounded down.
  Millis At(std::uint64_t counter) const;

  // Whole milliseconds from `counter` until the form's time `due`, rounded up so
  // that a wait never ends before it; 0 when it is due; at most INT_MAX.
  int MillisUntil(Millis due, std::uint64_t counter) const;

  // The form's time of an event stamped `stamp`, when the tick count is `ticks`
  // and the form's time `now`: stamps wrap every 49.7 days, the age does not.
  static Millis StampedAt(std::uint32_t stamp, std::uint64_t ticks, Millis now);

 private:
  std::uint64_t frequency_;
  std::uint64_t zero_;
};

}  // namespace quorvel
