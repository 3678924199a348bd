/*
 * Checks the setters, rectangles, timers, slider and labels the form is built from, apart from the
 * rules of the game. A setter given the current value must leave the form unmarked, which shows
 * once Painted has cleared the marks left by construction. MeasureByCodePoints stands in for real
 * text measuring, so label sizes are exact numbers that can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "rules/form1.h"
#include "tests/test_measure.h"

namespace quorvel {
namespace {

// setToCurrent has to write the value the form is built with, and change a different one that
// shows on screen, because both run in turn on one fresh form.
struct SetterCase {
  std::string what;
  std::function<void(TForm1&)> setToCurrent;
  std::function<void(TForm1&)> change;
};

std::ostream& operator<<(std::ostream& os, const SetterCase& c) {
  return os << c.what;
}

class SettingRules : public ::testing::TestWithParam<SetterCase> {};

TEST_P(SettingRules, TheCurrentValueDoesNothingAndAChangeMarksTheForm) {
  TForm1 form(testing::MeasureByCodePoints);
  // A newly built form is damaged whole, so without this call the first expectation would fail.
  form.Painted();
  GetParam().setToCurrent(form);
  EXPECT_FALSE(form.NeedsRepaint());
  GetParam().change(form);
  EXPECT_TRUE(form.NeedsRepaint());
}

INSTANTIATE_TEST_SUITE_P(
    Properties, SettingRules,
    ::testing::Values(SetterCase{"Caption", [](TForm1& f) { f.Label1.SetCaption("0:00"); },
                                 [](TForm1& f) { f.Label1.SetCaption("0:01"); }},
                      SetterCase{"Visible", [](TForm1& f) { f.Label2.SetVisible(false); },
                                 [](TForm1& f) { f.Label2.SetVisible(true); }},
                      SetterCase{"Top", [](TForm1& f) { f.Panel2.SetTop(144); },
                                 [](TForm1& f) { f.Panel2.SetTop(4); }},
                      SetterCase{"Height", [](TForm1& f) { f.Panel1.SetHeight(140); },
                                 [](TForm1& f) { f.Panel1.SetHeight(4); }},
                      SetterCase{"FontSize", [](TForm1& f) { f.Label1.SetFontSize(8); },
                                 [](TForm1& f) { f.Label1.SetFontSize(12); }},
                      SetterCase{"FontColor", [](TForm1& f) { f.Label3.SetFontColor(clGray); },
                                 [](TForm1& f) { f.Label3.SetFontColor(clSilver); }},
                      SetterCase{"PanelVisible", [](TForm1& f) { f.Panel4.SetVisible(false); },
                                 [](TForm1& f) { f.Panel4.SetVisible(true); }}),
    [](const auto& p) { return p.param.what; });

// Rectangles at impossible coordinates: their far edges saturate and the
// containment test stays exact up to the last column and row of int.
TEST(Rect, EdgesAtTheLimitsOfIntAreExact) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  const TRect farRight{kMax - 1, 0, 10, 10};
  EXPECT_EQ(farRight.Right(), kMax);
  // Column kMax is one past Left and well inside the width of 10, yet Right() has saturated to
  // that same kMax. A test of x < Right() would wrongly leave it out.
  EXPECT_TRUE(farRight.Contains(kMax, 5));
  EXPECT_TRUE(farRight.Contains(kMax - 1, 9));
  EXPECT_FALSE(farRight.Contains(kMax, 10));

  const TRect whole{kMin, kMin, kMax, kMax};
  // kMin + kMax is -1, so row -2 is the last one inside and row -1 the first one outside.
  EXPECT_EQ(whole.Bottom(), -1);
  EXPECT_TRUE(whole.Contains(kMin, -2));
  EXPECT_FALSE(whole.Contains(0, -1));

  const TRect negative{kMin, kMin, -10, -10};  // widths no control has: empty, not wrapped
  EXPECT_EQ(negative.Right(), kMin);
  EXPECT_FALSE(negative.Contains(kMin, kMin));
  EXPECT_FALSE(negative.Contains(kMax, kMax));
}

// Timer2 ticks every 100 ms. A switch that restarted its period at 150 would make it due at 250
// instead of 200.
TEST(SettingRules, ARepeatedTimerSwitchKeepsItsPeriod) {
  TForm1 form(testing::MeasureByCodePoints);
  form.AdvanceTo(150);
  form.Timer2.SetEnabled(true);
  form.Timer3.SetEnabled(false);
  EXPECT_EQ(form.Timer2.NextDue(), 200);
  EXPECT_EQ(form.Timer3.NextDue(), std::nullopt);
}

TEST(Slider, ClampsAndNotifiesOnlyOnAChangeBeforeTheAssignmentReturns) {
  TForm1 form(testing::MeasureByCodePoints);
  std::vector<int> seen;
  // This replaces the form's own handler, so the bands stay put. Reading Position() inside it
  // shows that the new value is stored before the call.
  form.TrackBar1.OnChange = [&](TComponent&) { seen.push_back(form.TrackBar1.Position()); };
  // From 0, the values 0 and -1 change nothing and 5 notifies once. 141 is clamped to 140 and
  // notifies, 140 and 200 repeat that value, and 139 notifies again.
  for (const int value : {0, -1, 5, 5, 141, 140, 200, 139})
    form.TrackBar1.SetPosition(value);
  EXPECT_EQ(seen, (std::vector<int>{5, 140, 139}));
}

TEST(SelfSizingLabel, FollowsCaptionAndFontAndKeepsItsCorner) {
  std::vector<std::string> measured;
  TForm1 form([&](std::string_view text, const TFont& font) {
    measured.emplace_back(text);
    return testing::MeasureByCodePoints(text, font);
  });
  EXPECT_EQ(form.Label1.BoundsRect(), (TRect{12, 7, 22, 13}));  // "0:00" at 11 px

  measured.clear();
  form.Label1.SetFontSize(72);  // 96 px
  // Four characters of 96 / 2 px give 192, and the line is 96 + 96 / 4 = 120 high. A fifth
  // character adds 48, which gives the 240 below.
  EXPECT_EQ(form.Label1.BoundsRect(), (TRect{12, 7, 192, 120}));
  form.Label1.SetCaption("10:00");
  EXPECT_EQ(form.Label1.BoundsRect(), (TRect{12, 7, 240, 120}));
  form.Label1.SetCaption("10:00");
  // One measurement for the new font and one for the new caption; the repeated caption and the
  // reads of the bounds add none.
  EXPECT_EQ(measured, (std::vector<std::string>{"0:00", "10:00"}));
}

TEST(SelfSizingLabel, BannerWidthChangesWithItsText) {
  TForm1 form(testing::MeasureByCodePoints);
  const int stored = form.Label2.Width();
  form.Label2MouseEnter(form.Label2);
  EXPECT_NE(form.Label2.Width(), stored);
  EXPECT_EQ(form.Label2.Left(), 96);
  form.Label2MouseLeave(form.Label2);
  EXPECT_EQ(form.Label2.Width(), stored);
}

}  // namespace
}  // namespace quorvel
