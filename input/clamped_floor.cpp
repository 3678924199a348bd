#include "input/clamped_floor.h"

#include <cmath>
#include <limits>

namespace quorvel {

int ClampedFloor(double value, int ifNotANumber) {
  if (std::isnan(value))
    return ifNotANumber;
  // Both ends of int's range are whole doubles, so the comparisons are exact; a
  // cast of anything beyond them would be undefined.
  constexpr int kLeast = std::numeric_limits<int>::min();
  constexpr int kMost = std::numeric_limits<int>::max();
  const double down = std::floor(value);
  if (down <= static_cast<double>(kLeast))
    return kLeast;
  if (down >= static_cast<double>(kMost))
    return kMost;
  return static_cast<int>(down);
}

}  // namespace quorvel
