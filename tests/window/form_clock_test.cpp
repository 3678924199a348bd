#include "window/form_clock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace quorvel {
namespace {

// A nanosecond counter, as SDL's is on Linux, and one of an odd frequency where
// every division rounds.
constexpr std::uint64_t kNano = 1'000'000'000;
constexpr std::uint64_t kOdd = 3'579'545;  // the old PC timer's

struct AtCase {
  const char* name;
  std::uint64_t frequency;
  std::uint64_t zero;
  std::uint64_t counter;
  Millis expected;
};

class FormClockAt : public ::testing::TestWithParam<AtCase> {};

TEST_P(FormClockAt, CountsWholeMillisecondsRoundedDown) {
  const AtCase& c = GetParam();
  EXPECT_EQ(FormClock(c.frequency, c.zero).At(c.counter), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormClockAt,
    ::testing::Values(AtCase{"AtZero", kNano, 5000, 5000, 0},
                      AtCase{"JustBeforeAMillisecond", kNano, 0, 999'999, 0},
                      AtCase{"AtAMillisecond", kNano, 0, 1'000'000, 1},
                      AtCase{"OddFrequency", kOdd, 0, kOdd * 3 / 2, 1499},
                      // 300 days of nanoseconds: times 1000 would overflow 64 bits.
                      AtCase{"AfterThreeHundredDays", kNano, 7, 7 + 300ull * 86400 * kNano,
                             300ll * 86400 * 1000},
                      // The counter itself wraps past 2^64 after the form's zero.
                      AtCase{"CounterWrapped", kNano, UINT64_MAX - 999'999, 1'000'000, 2}),
    [](const ::testing::TestParamInfo<AtCase>& param) { return param.param.name; });

struct UntilCase {
  const char* name;
  std::uint64_t frequency;
  std::uint64_t counter;
  Millis due;
  int expected;
};

class FormClockUntil : public ::testing::TestWithParam<UntilCase> {};

TEST_P(FormClockUntil, WaitsWholeMillisecondsRoundedUpNeverPastTheDueTime) {
  const UntilCase& c = GetParam();
  const FormClock clock(c.frequency, 0);
  EXPECT_EQ(clock.MillisUntil(c.due, c.counter), c.expected);
  // Waking after the wait, the due time has come: never a turn too early.
  if (c.expected < INT_MAX) {
    EXPECT_GE(clock.At(c.counter + static_cast<std::uint64_t>(c.expected) * c.frequency / 1000 +
                       (c.frequency % 1000 != 0)),
              c.due);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormClockUntil,
    ::testing::Values(UntilCase{"DueNow", kNano, 200 * 1'000'000ull, 200, 0},
                      UntilCase{"Overdue", kNano, 300 * 1'000'000ull, 200, 0},
                      UntilCase{"DueBeforeTheFormsZero", kNano, 0, -50, 0},
                      UntilCase{"APartialMillisecondLeft", kNano, 199'999'999, 200, 1},
                      UntilCase{"WholeMillisecondsLeft", kNano, 100'000'000, 200, 100},
                      UntilCase{"OddFrequency", kOdd, 0, 200, 200},
                      UntilCase{"PastWhatAWaitTakes", kNano, 0, Millis{1} << 40, INT_MAX}),
    [](const ::testing::TestParamInfo<UntilCase>& param) { return param.param.name; });

TEST(FormClockStamp, AnEventsAgeHoldsAcrossTheStampsWrap) {
  // Stamped 5 ms before now, however the 32-bit stamp and the 64-bit ticks lie.
  EXPECT_EQ(FormClock::StampedAt(995, 1000, 20'000), 19'995);
  EXPECT_EQ(FormClock::StampedAt(UINT32_MAX - 2, (std::uint64_t{1} << 32) + 2, 20'000), 19'995);
  EXPECT_EQ(FormClock::StampedAt(1000, 1000, 20'000), 20'000);
}

}  // namespace
}  // namespace quorvel
