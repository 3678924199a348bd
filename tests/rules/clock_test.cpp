/*
 * Checks how the clock steps and how its texts rank. ClockHigh and ClockLow hold the count, and
 * Timer2Timer advances them and writes Label1, so the step cases set the fields and call the
 * handler with no time passing. One test reaches the same handler through virtual time to fix its
 * rate. The ranking cases compare texts alone and need no form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "rules/form1.h"
#include "tests/test_measure.h"

namespace quorvel {
namespace {

// A clock text as a test's name: "1:00" becomes "1_00".
std::string Identifier(std::string text) {
  // GoogleTest takes letters, digits and underscores in a parameter's test name, so a colon would
  // be rejected.
  std::replace(text.begin(), text.end(), ':', '_');
  return text;
}

struct StepCase {
  std::int32_t high;
  std::int32_t low;
  std::string after;
};

std::ostream& operator<<(std::ostream& os, const StepCase& c) {
  return os << c.high << ':' << c.low << " -> " << c.after;
}

class ClockStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(ClockStep, AdvancesOneStepAndWritesTheText) {
  TForm1 form(testing::MeasureByCodePoints);
  form.ClockHigh = GetParam().high;
  form.ClockLow = GetParam().low;
  form.Timer2Timer(form.Timer2);
  EXPECT_EQ(form.Label1.Caption(), GetParam().after);
}

// The low part carries at 60: 0:58 gives 0:59, but 0:59 gives 1:00. The high part just grows
// wider, as 99:59 gives 100:00.
INSTANTIATE_TEST_SUITE_P(RollOvers, ClockStep,
                         ::testing::Values(StepCase{0, 0, "0:01"}, StepCase{0, 8, "0:09"},
                                           StepCase{0, 9, "0:10"}, StepCase{0, 58, "0:59"},
                                           StepCase{0, 59, "1:00"}, StepCase{9, 59, "10:00"},
                                           StepCase{99, 59, "100:00"},
                                           StepCase{1234567, 59, "1234568:00"}),
                         [](const ::testing::TestParamInfo<StepCase>& param) {
                           return "To" + Identifier(param.param.after);
                         });

TEST(Clock, CountsOneStepPerTenthOfASecondFromTheFirstTick) {
  TForm1 form(testing::MeasureByCodePoints);
  EXPECT_EQ(form.Label1.Caption(), "0:00");
  form.AdvanceTo(99);
  EXPECT_EQ(form.Label1.Caption(), "0:00");
  form.AdvanceTo(100);
  EXPECT_EQ(form.Label1.Caption(), "0:01");
  // 6000 ms is 60 steps, so AdvanceTo has to run each tick that fell due on the way. 60'100 ms is
  // 601 steps, 10 * 60 + 1.
  form.AdvanceTo(6000);
  EXPECT_EQ(form.Label1.Caption(), "1:00");
  form.AdvanceTo(60'100);
  EXPECT_EQ(form.Label1.Caption(), "10:01");
}

struct RankCase {
  const char* a;
  const char* b;
  int order;  // sign of the comparison
};

std::ostream& operator<<(std::ostream& os, const RankCase& c) {
  return os << c.a << " vs " << c.b;
}

class ClockRanking : public ::testing::TestWithParam<RankCase> {};

TEST_P(ClockRanking, RanksByElapsedPlay) {
  // The size of the comparison's result is left open; its sign counts, and swapping the arguments
  // must flip it.
  const auto sign = [](int v) { return (v > 0) - (v < 0); };
  EXPECT_EQ(sign(CompareClockTexts(GetParam().a, GetParam().b)), GetParam().order);
  EXPECT_EQ(sign(CompareClockTexts(GetParam().b, GetParam().a)), -GetParam().order);
}

// Plain string order would put "10:00" before "9:59". In the last pair 123456789 * 60 steps
// exceeds a 32-bit int, so a total held in one would overflow.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ClockRanking,
    ::testing::Values(RankCase{"0:00", "0:00", 0}, RankCase{"12:34", "12:34", 0},
                      RankCase{"0:01", "0:00", 1}, RankCase{"0:10", "0:09", 1},
                      RankCase{"1:00", "0:59", 1}, RankCase{"10:00", "9:59", 1},
                      RankCase{"100:00", "99:59", 1}, RankCase{"2:00", "10:00", -1},
                      RankCase{"123456789:00", "99999999:59", 1}),
    [](const ::testing::TestParamInfo<RankCase>& param) {
      return Identifier(param.param.a) + "Against" + Identifier(param.param.b);
    });

}  // namespace
}  // namespace quorvel
