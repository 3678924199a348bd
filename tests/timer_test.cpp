/*
 * Drives a form with a 100 ms and a 200 ms timer through virtual time and compares what fired, and
 * when, with exact lists. No test waits: AdvanceTo moves the form's clock and runs the handlers
 * before it returns, and each handler records its timer's name with form.Now(). Tests that need a
 * timer to act on the other one replace its handler.
 */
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
class Timers : public ::testing::Test {
 protected:
  // The order here is the creation order, which decides ties: Fast goes before Slow when both are
  // due at once.
  static constexpr std::array kComponents{
      ComponentDescription{.Name = "Fast", .Kind = ComponentKind::Timer, .Interval = 100},
      ComponentDescription{.Name = "Slow", .Kind = ComponentKind::Timer, .Interval = 200},
  };
  static constexpr FormDescription kForm{
      .Name = "Form", .ClientWidth = 10, .ClientHeight = 10, .Components = kComponents};

  Timers() : form(kForm, testing::MeasureByCodePoints) {
    for (TTimer* timer : {&fast, &slow}) {
      timer->OnTimer = [this, timer](TComponent&) {
        fired.emplace_back(timer->Name(), form.Now());
      };
    }
  }

  // Must stay ahead of the two references, whose initializers look the timers up in it. Members
  // are initialized in declaration order.
  TForm form;
  TTimer& fast = dynamic_cast<TTimer&>(*form.FindComponent("Fast"));
  TTimer& slow = dynamic_cast<TTimer&>(*form.FindComponent("Slow"));
  std::vector<std::pair<std::string, Millis>> fired;
};

using Fired = std::vector<std::pair<std::string, Millis>>;

TEST_F(Timers, CatchUpDeliversEveryMissedEventInDueOrderWithTiesInCreationOrder) {
  form.AdvanceTo(450);
  EXPECT_EQ(fired, (Fired{{"Fast", 100},
                          {"Fast", 200},
                          {"Slow", 200},
                          {"Fast", 300},
                          {"Fast", 400},
                          {"Slow", 400}}));
  EXPECT_EQ(form.Now(), 450);
  // Fast's next event; Slow's would be at 600.
  EXPECT_EQ(form.NextDue(), 500);
}

TEST_F(Timers, LateDeliveryDoesNotShiftTheRhythm) {
  form.AdvanceTo(130);  // the caller was 30 ms late
  form.AdvanceTo(270);
  form.AdvanceTo(301);
  // Events carry their due times, not the times of the calls, and the next period counts from the
  // due time: after the call at 130, Fast is due at 200, not 230.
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
  // 170 + 100, off the old grid of 200 and 300. The event at 200 is lost with the old period.
  EXPECT_EQ(fast.NextDue(), 270);
  // One millisecond short, so Slow's event is still the last; an event due exactly at the target
  // does run, as the next call shows.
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
  // Fast at 100 to 1000, the target included. The count also keeps the loop above from passing on
  // an empty list.
  EXPECT_EQ(fired.size(), 10u);
}

// Both conditions match only if Now() steps through the due times instead of jumping to 750. Slow
// is off from 100 to 300, so it misses 200, then fires at 300 + 200 and again at 700; 900 lies
// past the target.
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
  // The clock reaches the target even with no event to carry it there.
  EXPECT_EQ(form.Now(), 10'000);
}

}  // namespace
}  // namespace quorvel
