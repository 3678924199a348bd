/*
 * Runs ClampedFloor over a table of doubles: in-range values round toward minus infinity, those
 * beyond int give the nearer limit, and a NaN gives the second argument.
 */
#include "input/clamped_floor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorvel {
namespace {

TEST(ClampedFloor, RoundsDownWithinIntAndHoldsEverythingElseToIt) {
  constexpr int kMost = std::numeric_limits<int>::max();
  constexpr int kLeast = std::numeric_limits<int>::min();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // No other row expects 37, so getting it shows the fallback was taken, not a rounded or clamped
  // value.
  constexpr int kLast = 37;
  const struct {
    // Truncation would turn -0.25 into 0, not -1; halves beside int's limits are exact in double.
    double value;
    int expected;
  } cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {146.75, 146},
      {-0.25, -1},  // left of the canvas, however little
      {-1e-300, -1},
      {-3.0, -3},
      {2147483646.5, kMost - 1},
      {static_cast<double>(kMost), kMost},
      {2147483647.5, kMost},
      {2147483648.0, kMost},  // the first beyond int
      {1e300, kMost},
      {kInfinity, kMost},
      {static_cast<double>(kLeast), kLeast},
      {-2147483648.5, kLeast},
      {-1e300, kLeast},
      {-kInfinity, kLeast},
      {kNaN, kLast},
      {-kNaN, kLast},
      {std::nan("1"), kLast},  // another NaN's payload
  };
  // A mismatch doesn't stop the remaining rows; the streamed value identifies the input.
  for (const auto& c : cases)
    EXPECT_EQ(ClampedFloor(c.value, kLast), c.expected) << c.value;
}

}  // namespace
}  // namespace quorvel
