/*
 * Plays games from start to loss and restart by moving virtual time and raising events on the
 * controls. A move over a hazard stops the clock and field timers, shows the banner and starts
 * Timer3, which enlarges the frozen clock. A click on the field or banner offers the clock's text
 * as the best result and starts play again. Labels keep their text until a timer or handler writes
 * it, so several tests compare a caption with state that has already moved on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "rules/form1.h"
#include "tests/test_measure.h"

namespace quorvel {
namespace {

// A whole game in virtual time: the test says what time it is and moves the
// pointer by raising the bound events directly.
class Game : public ::testing::Test {
 protected:
  // Takes a moment counted in milliseconds from the form's start, not a duration, and runs the
  // timers due by then.
  void At(Millis t) { form.AdvanceTo(t); }
  void HazardMove(TControl& over) { over.MouseMove({}, 1, 1); }
  void HazardMove() { HazardMove(form.Panel1); }

  // Leaves out Timer3, which runs while the clock grows and is off afterwards, so this holds at
  // either stage.
  void ExpectLost() const {
    EXPECT_FALSE(form.Timer1.Enabled());
    EXPECT_FALSE(form.Timer2.Enabled());
    EXPECT_TRUE(form.Label2.Visible());
    EXPECT_EQ(form.TrackBar1.Position(), 140);
    EXPECT_EQ(form.Panel1.Height(), 140);
    EXPECT_EQ(form.Panel2.Top(), 140);
    EXPECT_EQ(form.Panel3.Top(), 293);
    EXPECT_EQ(form.Panel3.Height(), 153);
  }

  // Says nothing about the bands, because right after a restart the field still lies where the
  // loss put it.
  void ExpectPlaying() const {
    EXPECT_TRUE(form.Timer1.Enabled());
    EXPECT_TRUE(form.Timer2.Enabled());
    EXPECT_FALSE(form.Timer3.Enabled());
    EXPECT_FALSE(form.Label2.Visible());
    EXPECT_EQ(form.Label1.Font().Size, 8);
  }

  TForm1 form{testing::MeasureByCodePoints};
};

TEST_F(Game, EachHazardLosesWithinTheSameEventAndTheClockKeepsItsText) {
  for (const std::string hazard : {"Panel1", "Panel3", "Form1"}) {
    // Each hazard needs a game still in play, so the fixture's single form can't be used for the
    // three of them.
    TForm1 game(testing::MeasureByCodePoints);
    game.AdvanceTo(1250);
    // The form is taken directly and the panels are found by name. Casting to a reference throws
    // if the component found is not a control.
    auto& control = hazard == "Form1" ? static_cast<TControl&>(game)
                                      : dynamic_cast<TControl&>(*game.FindComponent(hazard));
    control.MouseMove({}, 3, 3);
    EXPECT_FALSE(game.Timer1.Enabled()) << hazard;
    EXPECT_FALSE(game.Timer2.Enabled()) << hazard;
    EXPECT_TRUE(game.Timer3.Enabled()) << hazard;
    EXPECT_TRUE(game.Label2.Visible()) << hazard;
    EXPECT_EQ(game.Panel2.Top(), 140) << hazard;
    game.AdvanceTo(5000);
    // Twelve ticks had passed by 1250, and the wait until 5000 must add none.
    EXPECT_EQ(game.Label1.Caption(), "0:12") << hazard;
  }
}

TEST_F(Game, TheFrozenClockGrowsTo72PointsInSixteenStepsThenStops) {
  At(1000);
  HazardMove();
  std::vector<int> sizes;
  // Growth starts at 1000 and steps every 200 ms by 4 points, so step n reads 8 + 4 * n and the
  // 16th reads 72. The 17th reading shows that it stays there.
  for (int step = 1; step <= 17; ++step) {
    At(1000 + 200 * step);
    sizes.push_back(form.Label1.Font().Size);
  }
  EXPECT_EQ(sizes,
            (std::vector<int>{12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 68, 72, 72}));
  EXPECT_FALSE(form.Timer3.Enabled());
  EXPECT_EQ(form.NextDue(), std::nullopt);
  ExpectLost();
}

TEST_F(Game, RepeatedHazardMovesNeitherSpeedUpNorDelayTheGrowth) {
  At(1000);
  HazardMove();
  // Moves come every 10 ms and alternate between the form and Panel3. If each one restarted the
  // 200 ms period, no step would come at all; if each one made a step, the size would be far above
  // 16 by 1590.
  for (Millis t = 1010; t < 1600; t += 10) {
    At(t);
    HazardMove(t % 20 == 0 ? form.Panel3 : static_cast<TControl&>(form));
  }
  EXPECT_EQ(form.Timer3.NextDue(), 1600);
  EXPECT_EQ(form.Label1.Font().Size, 8 + 2 * 4);
  At(1600);
  EXPECT_EQ(form.Label1.Font().Size, 8 + 3 * 4);
}

TEST_F(Game, AMoveAfterTheGrowthEndedRunsOneMoreStepThatSwitchesItOff) {
  At(1000);
  HazardMove();
  At(5000);
  ASSERT_FALSE(form.Timer3.Enabled());
  // Clears the damage so the next move shows that losing again changes nothing on screen, although
  // it switches Timer3 back on.
  form.Painted();
  HazardMove();
  EXPECT_TRUE(form.Timer3.Enabled());
  EXPECT_FALSE(form.NeedsRepaint());
  EXPECT_EQ(form.Timer3.NextDue(), 5200);
  At(5200);
  EXPECT_FALSE(form.Timer3.Enabled());
  EXPECT_EQ(form.Label1.Font().Size, 72);
}

// The loss stopped both play timers, so the restart at 1850 begins new periods: the clock is due
// at 1950 and the field at 2050. Until then the old text and the lost layout stay visible, though
// the size is reset at once. The count itself is back at zero, so the first step writes 0:01 and
// not 0:11.
TEST_F(Game, ARestartMidGrowthSetsEightPointsAtOnceAndKeepsTheLostLayoutUntilTheFieldTicks) {
  At(1000);
  HazardMove();
  At(1800);  // four steps: 24 pt
  ASSERT_EQ(form.Label1.Font().Size, 24);
  At(1850);
  form.Panel2.Click();
  ExpectPlaying();
  EXPECT_EQ(form.Label1.Caption(), "0:10");
  EXPECT_EQ(form.Label4.Caption(), "0:10");
  EXPECT_EQ(form.Panel2.Top(), 140);
  At(1949);
  EXPECT_EQ(form.Label1.Caption(), "0:10");
  At(1950);
  EXPECT_EQ(form.Label1.Caption(), "0:01");
  EXPECT_EQ(form.Panel2.Top(), 140);
  At(2050);
  // Five draws were used up by 1000, so this is the sixth, 94.
  EXPECT_NE(form.Panel2.Top(), 140);  // the first draw after the restart
}

// The timers are already running here, so enabling them again keeps their due times of 1400 and
// 1300. Restarted periods would give 1450 and 1350.
TEST_F(Game, ARestartDuringPlayKeepsTheFieldsRhythmAndOffersTheRunningClock) {
  At(1250);  // 0:12, field ticks at 1200, 1400, ...
  form.Panel2.Click();
  EXPECT_EQ(form.Label4.Caption(), "0:12");
  EXPECT_EQ(form.ClockHigh, 0);
  EXPECT_EQ(form.ClockLow, 0);
  EXPECT_EQ(form.Timer1.NextDue(), 1400);
  EXPECT_EQ(form.Timer2.NextDue(), 1300);
  At(1300);
  EXPECT_EQ(form.Label1.Caption(), "0:01");
  ExpectPlaying();
}

// No tick has come by 50 ms, so the offered 0:00 equals the best result and nothing is written.
TEST_F(Game, ARestartInTheFirstTenthOfASecondLeavesTheBestResultAlone) {
  At(50);
  form.Painted();
  form.Panel2.Click();
  EXPECT_EQ(form.Label4.Caption(), "0:00");
  EXPECT_FALSE(form.NeedsRepaint());
}

TEST_F(Game, AClickOnTheBannerAndOneOnTheFieldHaveTheSameEffect) {
  struct Outcome {
    std::string clock, best, banner;
    bool bannerVisible, timer1, timer2, timer3;
    int clockPoints, position;
    std::optional<Millis> fieldDue, clockDue;
    bool operator==(const Outcome&) const = default;
  };
  // Both runs are the same up to the click. By 2800 two growth steps have made the clock 16
  // points, so the restart has a size to reset as well.
  const auto play = [](bool onBanner) {
    TForm1 game(testing::MeasureByCodePoints);
    game.AdvanceTo(2345);
    game.Panel3.MouseMove({}, 0, 0);
    game.AdvanceTo(2800);
    // Puts the hover text on the banner in both runs, so the restart has to write the stored text
    // back wherever the click lands.
    game.Label2MouseEnter(game.Label2);
    (onBanner ? static_cast<TControl&>(game.Label2) : game.Panel2).Click();
    return Outcome{game.Label1.Caption(), game.Label4.Caption(),   game.Label2.Caption(),
                   game.Label2.Visible(), game.Timer1.Enabled(),   game.Timer2.Enabled(),
                   game.Timer3.Enabled(), game.Label1.Font().Size, game.TrackBar1.Position(),
                   game.Timer1.NextDue(), game.Timer2.NextDue()};
  };
  const Outcome banner = play(true);
  EXPECT_EQ(banner, play(false));
  // Equal outcomes could both be wrong, so a few values are also checked on their own.
  EXPECT_EQ(banner.banner, "ПРОИГРАЛ");
  EXPECT_EQ(banner.best, "0:23");
  EXPECT_EQ(banner.clockPoints, 8);
}

struct BestCase {
  std::string best;      // the best result before the game ends
  std::string finished;  // the finished game's clock text
  std::string expected;
};

std::ostream& operator<<(std::ostream& os, const BestCase& c) {
  return os << "best " << c.best << ", finished " << c.finished;
}

class BestResult : public ::testing::TestWithParam<BestCase> {};

// Sets both captions by hand and clicks, which shows that the restart ranks the texts on the
// labels and not the clock's fields, still at zero here.
TEST_P(BestResult, TakesOnlyALongerGame) {
  TForm1 form(testing::MeasureByCodePoints);
  form.Label4.SetCaption(GetParam().best);
  form.Label1.SetCaption(GetParam().finished);
  form.Panel2.Click();
  EXPECT_EQ(form.Label4.Caption(), GetParam().expected);
}

// A tie keeps the best result. 9:59 and 10:00 are tried both ways round, because comparing them as
// plain strings would rank them wrongly.
INSTANTIATE_TEST_SUITE_P(
    Rankings, BestResult,
    ::testing::Values(BestCase{"0:00", "0:07", "0:07"}, BestCase{"1:30", "0:59", "1:30"},
                      BestCase{"1:30", "1:30", "1:30"}, BestCase{"9:59", "10:00", "10:00"},
                      BestCase{"10:00", "9:59", "10:00"}, BestCase{"12:00", "100:00", "100:00"}),
    [](const ::testing::TestParamInfo<BestCase>& param) {
      std::string name = param.param.best + "Then" + param.param.finished;
      std::replace(name.begin(), name.end(), ':', '_');
      return name;
    });

TEST_F(Game, AGameOfTenMinutesOutranksABestBelowIt) {
  At(100);
  form.Label4.SetCaption("9:59");
  // Setting the fields leaves the caption alone; the tick at 200 turns 9:59 into 10:00 and writes
  // it, which avoids playing through 600 steps.
  form.ClockHigh = 9;
  form.ClockLow = 59;
  At(200);
  ASSERT_EQ(form.Label1.Caption(), "10:00");
  HazardMove();
  form.Label2.Click();
  EXPECT_EQ(form.Label4.Caption(), "10:00");
}

// The game goes on beneath the about screen: it opens at 250, and by 1000 the clock has still made
// its ten steps.
TEST_F(Game, TheAboutScreenChangesOnlyItsOwnVisibility) {
  At(250);
  form.Label1.Click();
  EXPECT_TRUE(form.Panel4.Visible());
  At(1000);
  EXPECT_EQ(form.Label1.Caption(), "0:10");
  ExpectPlaying();
  form.Label12.Click();
  EXPECT_FALSE(form.Panel4.Visible());
}

// Hovering changes just the mark's color; the click is what sets Closed.
TEST_F(Game, TheCloseMarkClosesTheForm) {
  EXPECT_FALSE(form.Closed());
  form.Label3.MouseEnter();
  EXPECT_EQ(form.Label3.Font().Color, clSilver);
  form.Label3.MouseLeave();
  EXPECT_EQ(form.Label3.Font().Color, clGray);
  form.Label3.Click();
  EXPECT_TRUE(form.Closed());
}

}  // namespace
}  // namespace quorvel
