/*
 * Checks how the slider's position becomes a layout of three bands, and where the positions come
 * from. A field tick draws a number, assigns it to TrackBar1, and the slider's change handler lays
 * out Panel1, Panel2 and Panel3. An assignment that leaves the clamped position as it was skips
 * the last step, so tests that need a layout first move the slider elsewhere.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "rules/form1.h"
#include "tests/test_measure.h"

namespace quorvel {
namespace {

struct Bands {
  int topHeight;
  int fieldTop;
  int bottomTop;
  int bottomHeight;
  friend bool operator==(const Bands&, const Bands&) = default;
};

Bands BandsOf(const TForm1& form) {
  // The order must match the members of Bands; they are all int, so a swap would still compile.
  return {form.Panel1.Height(), form.Panel2.Top(), form.Panel3.Top(), form.Panel3.Height()};
}

// The layout as loaded, with gaps around the field. No slider position gives it: position 0 puts
// the field at 0 and the bottom band at 153.
const Bands kStoredBands{140, 144, 304, 140};

// Other tests rely on the start of this sequence, such as 0, 4 and 120 for the first three field
// ticks.
TEST(FieldDraws, AFreshGeneratorDrawsTheFixedSequence) {
  TForm1 form(testing::MeasureByCodePoints);
  std::vector<int> draws;
  for (int i = 0; i < 20; ++i)
    draws.push_back(form.NextDraw(140));
  EXPECT_EQ(draws, (std::vector<int>{0,  4,  120, 28,  38, 94, 44,  22, 52,  59,
                                     11, 66, 9,   117, 8,  41, 128, 51, 108, 45}));
}

TEST(FieldDraws, ARestartContinuesTheSequence) {
  TForm1 form(testing::MeasureByCodePoints);
  form.AdvanceTo(600);  // three field ticks: 0, 4, 120
  EXPECT_EQ(form.TrackBar1.Position(), 120);
  form.Panel2Click(form.Panel2);
  form.AdvanceTo(800);
  EXPECT_EQ(form.TrackBar1.Position(), 28);
  // The tick at 800 took the fourth draw, 28, so the next is 38. A restart that reset the seed
  // would have begun again at 0.
  EXPECT_EQ(form.NextDraw(140), 38);
}

struct LayoutCase {
  int position;
  int taken;
  Bands bands;
};

std::ostream& operator<<(std::ostream& os, const LayoutCase& c) {
  return os << c.position;
}

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, BandsFollowTheClampedPosition) {
  TForm1 form(testing::MeasureByCodePoints);
  form.TrackBar1.SetPosition(70);  // away from both ends, so every case below is a change
  form.TrackBar1.SetPosition(GetParam().position);
  EXPECT_EQ(form.TrackBar1.Position(), GetParam().taken);
  EXPECT_EQ(BandsOf(form), GetParam().bands);
}

// For a position p the bands are p, p, p + 153 and 446 - (p + 153). With p = 4 that gives 157 and
// 289; -25 and 1000 are clamped first.
INSTANTIATE_TEST_SUITE_P(Positions, Layout,
                         ::testing::Values(LayoutCase{0, 0, {0, 0, 153, 293}},
                                           LayoutCase{4, 4, {4, 4, 157, 289}},
                                           LayoutCase{139, 139, {139, 139, 292, 154}},
                                           LayoutCase{140, 140, {140, 140, 293, 153}},
                                           LayoutCase{-25, 0, {0, 0, 153, 293}},
                                           LayoutCase{1000, 140, {140, 140, 293, 153}}),
                         [](const ::testing::TestParamInfo<LayoutCase>& param) {
                           // A minus sign is not allowed in a test name, so -25 is written as
                           // "Minus25".
                           const int p = param.param.position;
                           return (p < 0 ? "Minus" : "") + std::to_string(p < 0 ? -p : p);
                         });

TEST(Layout, EveryPlayPositionKeepsRows139To152OnTheField) {
  TForm1 form(testing::MeasureByCodePoints);
  form.TrackBar1.SetPosition(140);  // so that 0 below is a change
  // The field is 153 rows tall, so at 0 its last row is 152 and at 139 its first row is 139; the
  // rows between lie on it at both ends. 140 is left out because it is the lost position.
  for (int p = 0; p < 140; ++p) {
    form.TrackBar1.SetPosition(p);
    EXPECT_LE(form.Panel2.Top(), 139) << p;
    EXPECT_GE(form.Panel2.Top() + form.Panel2.Height() - 1, 152) << p;
    EXPECT_EQ(form.Panel3.Top() + form.Panel3.Height(), form.Height()) << p;
  }
}

TEST(Layout, AnUnchangedPositionRunsNoRelayout) {
  TForm1 form(testing::MeasureByCodePoints);
  form.Painted();
  form.TrackBar1.SetPosition(0);  // as stored: the bands stay as they were loaded
  // Clamped to 0 before it is compared, so this is no change either.
  form.TrackBar1.SetPosition(-7);
  EXPECT_EQ(BandsOf(form), kStoredBands);
  EXPECT_FALSE(form.NeedsRepaint());
}

TEST(Layout, TheBottomBandReachesATallerWindowsBottomEdge) {
  TForm1 form(testing::MeasureByCodePoints);
  form.SetHeight(700);  // started maximised
  form.TrackBar1.SetPosition(4);
  EXPECT_EQ(BandsOf(form), (Bands{4, 4, 157, 543}));
  EXPECT_EQ(form.Panel1.Width(), 689);
  EXPECT_EQ(form.Panel2.Left(), 8);
  EXPECT_EQ(form.Panel2.Width(), 673);
}

// Heights no window has, at the limits of int: the bottom band saturates instead
// of overflowing, and still ends at the form's bottom edge wherever it can.
TEST(Layout, FormHeightsAtTheLimitsOfIntDoNotOverflow) {
  struct Case {
    int formHeight;
    int bottomHeight;
  };
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  // The bottom band is 157 rows short of the form height. For kMin + 100 that difference would lie
  // 57 below kMin, so it stops at kMin. A height of 0 still gives a plain -157.
  for (const Case& c :
       {Case{kMax, kMax - 157}, Case{0, -157}, Case{kMin + 100, kMin}, Case{kMin, kMin}}) {
    TForm1 form(testing::MeasureByCodePoints);
    form.SetHeight(c.formHeight);
    form.TrackBar1.SetPosition(4);
    EXPECT_EQ(form.Panel3.Height(), c.bottomHeight) << c.formHeight;
    EXPECT_EQ(form.Panel3.Top(), 157) << c.formHeight;
  }
}

// The first draw is 0, the position the slider already has, so the tick at 200 changes nothing.
// The second draw, 4, comes at 400.
TEST(FieldTicks, TheFirstTickKeepsTheStoredLayoutAndTheSecondMovesTheFieldTo4) {
  TForm1 form(testing::MeasureByCodePoints);
  form.AdvanceTo(200);
  EXPECT_EQ(BandsOf(form), kStoredBands);
  form.AdvanceTo(399);
  EXPECT_EQ(BandsOf(form), kStoredBands);
  form.AdvanceTo(400);
  EXPECT_EQ(BandsOf(form), (Bands{4, 4, 157, 289}));
  form.AdvanceTo(600);
  EXPECT_EQ(form.TrackBar1.Position(), 120);
}

}  // namespace
}  // namespace quorvel
