/*
 * Plays the real game form with simulated fingers and checks which touches lose the game, restart
 * it or click something. A touch goes through `Take`, the resulting pointer events go into the
 * loop, and one turn of the loop follows at the same simulated time. Time stands still unless a
 * test advances `now`, so the tap limits can be hit to the millisecond. The last test uses a bare
 * `TouchPointer` and reads its events directly.
 */
#include "input/touch_pointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "input/loop_rules.h"
#include "rules/form1.h"
#include "tests/capitals_wide.h"

namespace quorvel {
namespace {

using Touch = TouchPointer::Touch;
using TouchKind = TouchPointer::Kind;

// The real game form with a finger as its pointer, each touch handled as the
// page hands it over: the pointer's events, then the loop's turn.
struct Finger {
  TForm1 form{testing::CapitalsWide};
  LoopRules loop{form};
  TouchPointer touch;
  Millis now = 0;

  void Send(TouchKind kind, int x, int y, long finger = 1) {
    const TouchPointer::Taken taken = touch.Take({kind, finger, x, y, now});
    for (const PointerEvent& event : taken.Events())
      loop.Input(event, now);
    loop.Turn(now);
  }
  void Down(int x, int y, long finger = 1) { Send(TouchKind::Down, x, y, finger); }
  void Move(int x, int y, long finger = 1) { Send(TouchKind::Move, x, y, finger); }
  void Up(int x, int y, long finger = 1) { Send(TouchKind::Up, x, y, finger); }
  // Stops at each wake-up at its own time instead of jumping to `until`, so the loop sees timers
  // fall due one by one. A wake-up exactly at `until` still runs, and no wake-up at all ends the
  // wait. The final step to `until` takes no turn of its own.
  void PlayUntil(Millis until) {
    for (auto due = loop.WakeAt(); due && *due <= until; due = loop.WakeAt()) {
      now = *due;
      loop.Turn(now);
    }
    now = until;
  }
  // Touching down is enough to lose; the lift ends that touch so that the same finger can start a
  // new one.
  void Lose() {
    Down(300, 440);  // the bottom band in every layout of play
    Up(300, 440);
  }
  bool Lost() const { return !form.Timer1.Enabled() && form.Label2.Visible(); }
};

// `lost` is the state after `act` returns, so a case that loses and then restarts expects false.
struct TouchCase {
  const char* name;
  std::function<void(Finger&)> act;
  bool lost;
};

TEST(TouchPointer, AFingerIsThePointerWithNoButtonAndAShortTapIsAClick) {
  const std::vector<TouchCase> cases = {
      {"resting on row 145, which the field always covers",
       [](Finger& f) {
         f.Down(300, 145);
         f.PlayUntil(5'000);
       },
       false},
      {"moved from the field onto the bottom band",
       [](Finger& f) {
         f.Down(300, 145);
         f.PlayUntil(1'000);
         f.Move(300, 440);
       },
       true},
      {"touching the background beside the field", [](Finger& f) { f.Down(2, 200); }, true},
      {"resting where the field jumps away, as a resting mouse",
       [](Finger& f) {
         // The field first covers rows 144 to 296, so the touch starts safely; the finger then
         // sends nothing more, and the loss comes from the loop's turns alone.
         f.Down(300, 250);
         f.PlayUntil(400);
       },
       true},
      {"lifted from there before the field jumps away: it left",
       [](Finger& f) {
         f.Down(300, 250);
         f.PlayUntil(300);
         f.Up(300, 250);
         f.PlayUntil(5'000);
       },
       false},
      {"a second finger on a band is not the pointer",
       [](Finger& f) {
         f.Down(300, 145, 1);
         f.Down(300, 440, 2);
         f.Move(2, 200, 2);
         f.PlayUntil(1'000);
       },
       false},
      {"lost, then a short tap on the field restarts",
       [](Finger& f) {
         f.Lose();
         f.now += 1'000;
         f.Down(300, 146);
         // Both limits are inclusive: a lift exactly at `kTapMillis` and exactly `kTapReach` away
         // is still a tap.
         f.now += TouchPointer::kTapMillis;
         f.Up(300 + TouchPointer::kTapReach, 146);
       },
       false},
      {"lost, then a long touch on the field is no click",
       [](Finger& f) {
         f.Lose();
         f.now += 1'000;
         f.Down(300, 146);
         f.now += TouchPointer::kTapMillis + 1;
         f.Up(300, 146);
       },
       true},
      {"lost, then a tap that slid is no click",
       [](Finger& f) {
         f.Lose();
         f.now += 1'000;
         f.Down(300, 146);
         // No time passes between touch and lift here, so the distance alone, one past the reach,
         // rules the click out.
         f.Move(300 + TouchPointer::kTapReach + 1, 146);
         f.Up(300 + TouchPointer::kTapReach + 1, 146);
       },
       true},
  };
  for (const TouchCase& c : cases) {
    SCOPED_TRACE(c.name);
    Finger f;
    f.loop.Turn(0);
    c.act(f);
    EXPECT_EQ(f.Lost(), c.lost);
  }
}

TEST(TouchPointer, TapsOnTheClockAndTheAboutMarkOpenAndCloseTheAboutScreen) {
  Finger f;
  f.loop.Turn(0);
  // Starting from a lost game makes an unwanted restart visible, since it would clear the loss
  // checked at the end.
  f.Lose();
  const auto tap = [&f](int x, int y) {
    f.now += 1'000;
    f.Down(x, y);
    f.Up(x, y);
  };
  tap(20, 12);  // the clock
  // Read before the second tap, which hides the panel again.
  const bool shownAfterClock = f.form.Panel4.Visible();
  tap(640, 40);  // the about screen's "Т"
  EXPECT_TRUE(shownAfterClock);
  EXPECT_FALSE(f.form.Panel4.Visible());
  EXPECT_TRUE(f.Lost()) << "the taps restarted the game";
}

// A finger lifted across the whole range of positions from where it touched
// slid as far as any can: no click, whatever the difference would wrap to.
TEST(TouchPointer, ATouchLiftedFarAcrossTheRangeIsNoTap) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  const struct {
    int downX, downY, upX, upY;
  } cases[] = {{kMax, 0, kMin, 0}, {kMin, 0, kMax, 0}, {0, kMax, 0, kMin}, {0, kMin, 0, kMax}};
  // In 32 bits, `kMin - kMax` would wrap to 1 and `kMax - kMin` to -1, which look like tiny
  // slides. Both touches carry time 0, so duration cannot be what rejects the tap.
  for (const auto& c : cases) {
    TouchPointer touch;
    static_cast<void>(touch.Take({TouchKind::Down, 1, c.downX, c.downY, 0}));
    const TouchPointer::Taken taken = touch.Take({TouchKind::Up, 1, c.upX, c.upY, 0});
    ASSERT_EQ(taken.Events().size(), 1u)
        << c.downX << "," << c.downY << " to " << c.upX << "," << c.upY;
    EXPECT_EQ(taken.Events()[0].kind, PointerEvent::Kind::LeftWindow);
  }
}

}  // namespace
}  // namespace quorvel
