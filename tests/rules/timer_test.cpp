#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "rules/form.h"
#include "tests/test_measure.h"

namespace quorvel {
namespace {

// Two bare timers on a form of their own, recording every event they deliver.
struct TwoTimers {
  static constexpr std::array kComponents{
      ComponentDescription{.Name = "Fast", .Kind = ComponentKind::Timer, .Interval = 100},
      ComponentDescription{.Name = "Slow", .Kind = ComponentKind::Timer, .Interval = 200},
  };
  static constexpr FormDescription kForm{
      .Name = "Form", .ClientWidth = 10, .ClientHeight = 10, .Components = kComponents};

  TwoTimers() : form(kForm, testing::MeasureByCodePoints) {
    for (TTimer* timer : {&fast, &slow}) {
      timer->OnTimer = [this, timer](TComponent&) {
        fired.emplace_back(timer->Name(), form.Now());
      };
    }
  }

  TForm form;
  TTimer& fast = dynamic_cast<TTimer&>(*form.FindComponent("Fast"));
  TTimer& slow = dynamic_cast<TTimer&>(*form.FindComponent("Slow"));
  std::vector<std::pair<std::string, Millis>> fired;
};

class Timers : public ::testing::Test, public TwoTimers {};

using Fired = std::vector<std::pair<std::string, Millis>>;

// Virtual time, as a loop that woke at every due time would deliver it.
TEST_F(Timers, AdvancingDeliversEveryEventInDueOrderWithTiesInCreationOrder) {
  form.AdvanceTo(450);
  EXPECT_EQ(fired, (Fired{{"Fast", 100},
                          {"Fast", 200},
                          {"Slow", 200},
                          {"Fast", 300},
                          {"Fast", 400},
                          {"Slow", 400}}));
  EXPECT_EQ(form.Now(), 450);
  EXPECT_EQ(form.NextDue(), 500);
}

// One turn of a loop that woke late: every overdue timer fires once, however
// many intervals it missed, the earlier due first, and stays on its grid.
struct OverdueCase {
  const char* name;
  Millis wokeAt;
  Fired fired;
  Millis fastNext;
  Millis slowNext;
};

TEST_F(Timers, ATurnFiresEachOverdueTimerOnceAndKeepsItsGrid) {
  const std::array cases{
      OverdueCase{"on time", 100, {{"Fast", 100}}, 200, 200},
      OverdueCase{"both due, tie", 200, {{"Fast", 200}, {"Slow", 200}}, 300, 400},
      OverdueCase{"a long stall", 30'050, {{"Fast", 30'050}, {"Slow", 30'050}}, 30'100, 30'200},
      OverdueCase{"on a shared grid point", 600, {{"Fast", 600}, {"Slow", 600}}, 700, 800},
      OverdueCase{"nothing due yet", 99, {}, 100, 200},
  };
  for (const OverdueCase& c : cases) {
    SCOPED_TRACE(c.name);
    TwoTimers fresh;
    fresh.form.DeliverDue(c.wokeAt);
    EXPECT_EQ(fresh.fired, c.fired);
    EXPECT_EQ(fresh.fast.NextDue(), c.fastNext);
    EXPECT_EQ(fresh.slow.NextDue(), c.slowNext);
  }
}

// The earlier-due of two overdue timers fires first, whatever their creation order.
TEST_F(Timers, AfterAStallTheEarlierDueFiresFirst) {
  form.DeliverDue(100);  // Fast next at 200, Slow at 200
  form.DeliverDue(150);
  slow.SetEnabled(false);
  form.SetNow(160);
  slow.SetEnabled(true);  // Slow now due at 360
  fired.clear();
  form.DeliverDue(5000);
  EXPECT_EQ(fired, (Fired{{"Fast", 5000}, {"Slow", 5000}}));
  form.DeliverDue(5000);
  EXPECT_EQ(fast.NextDue(), 5100);
  EXPECT_EQ(slow.NextDue(), 5160);
  fired.clear();
  slow.SetInterval(10);  // restarts at 5000: due 5010, before Fast's 5100
  form.DeliverDue(9000);
  EXPECT_EQ(fired, (Fired{{"Slow", 9000}, {"Fast", 9000}}));
}

TEST_F(Timers, LateDeliveryDoesNotShiftTheRhythm) {
  form.AdvanceTo(130);  // the caller was 30 ms late
  form.AdvanceTo(270);
  form.AdvanceTo(301);
  EXPECT_EQ(fired, (Fired{{"Fast", 100}, {"Fast", 200}, {"Slow", 200}, {"Fast", 300}}));
  EXPECT_EQ(fast.NextDue(), 400);
  EXPECT_EQ(slow.NextDue(), 400);
}

TEST_F(Timers, EnablingStartsAFreshPeriodAndARepeatedTrueLeavesItAlone) {
  form.AdvanceTo(150);
  fast.SetEnabled(true);  // already on: period untouched
  EXPECT_EQ(fast.NextDue(), 200);

  fast.SetEnabled(false);
  EXPECT_EQ(fast.NextDue(), std::nullopt);
  form.AdvanceTo(170);
  fast.SetEnabled(true);  // fresh period: one full interval from now
  EXPECT_EQ(fast.NextDue(), 270);
  form.AdvanceTo(269);
  EXPECT_EQ(fired.back(), (std::pair<std::string, Millis>{"Slow", 200}));
  form.AdvanceTo(270);
  EXPECT_EQ(fired.back(), (std::pair<std::string, Millis>{"Fast", 270}));
}

TEST_F(Timers, SwitchingOffInsideAHandlerStopsEventsThatWereAlreadyDue) {
  fast.OnTimer = [this](TComponent&) {
    fired.emplace_back("Fast", form.Now());
    if (form.Now() == 200)
      slow.SetEnabled(false);
  };
  form.AdvanceTo(1000);
  // Slow's event at 200 ties with Fast's and comes after it, so it never runs.
  for (const auto& [name, at] : fired)
    EXPECT_EQ(name, "Fast") << at;
  EXPECT_EQ(fired.size(), 10u);
}

TEST_F(Timers, AHandlerSeesTheTimeItsEventWasDue) {
  fast.OnTimer = [this](TComponent&) {
    fired.emplace_back("Fast", form.Now());
    if (form.Now() == 100)
      slow.SetEnabled(false);
    if (form.Now() == 300)
      slow.SetEnabled(true);  // fresh period from 300
  };
  form.AdvanceTo(750);
  Fired slowEvents;
  for (const auto& event : fired) {
    if (event.first == "Slow")
      slowEvents.push_back(event);
  }
  EXPECT_EQ(slowEvents, (Fired{{"Slow", 500}, {"Slow", 700}}));
}

TEST_F(Timers, NothingIsDueWhenEveryTimerIsOff) {
  fast.SetEnabled(false);
  slow.SetEnabled(false);
  EXPECT_EQ(form.NextDue(), std::nullopt);
  form.AdvanceTo(10'000);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(form.Now(), 10'000);
}

}  // namespace
}  // namespace quorvel
