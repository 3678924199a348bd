#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "tests/e2e/bands.h"
#include "tests/e2e/fast_clock.h"
#include "tests/e2e/pixels.h"
#include "tests/e2e/places.h"
#include "tests/e2e/running_game.h"

namespace quorvel::e2e {

// A player's hand and eyes on one game window, in the form's own coordinates,
// whatever window system shows it.
struct FormPlayer {
  std::function<void(Point)> moveTo;
  std::function<void(Point)> clickAt;
  // Waits for the client area, read as the form's pixels, to show what `accept` takes.
  std::function<Awaited(const std::function<bool(const Pixels&)>&, milliseconds)> await;
};

// 100 minutes of play: the clock reads 1000:00, the first text wide enough for
// the best result to cover "X" (from 612, "1000:00" is 71 pixels wide in its
// font, to 683, the mark's right edge).
inline constexpr std::chrono::seconds kLongGame{6000};
// A busy machine wakes the game late now and then, and a timer that is overdue
// fires once: the clock loses those steps. The game is played half as long again.
inline constexpr milliseconds kLongGameWallTime = WallTimeFor(kLongGame) * 3 / 2;

// On the bottom band in every layout, played or lost; where weston draws its
// pointer, right of and below it, it covers none of the columns the layouts are
// read at.
inline constexpr Point kOnBottomBandAlways{400, 420};

// libfaketime is preloaded ahead of everything the game links, and a sanitizer's
// runtime must come first: a sanitized game does not start under it.
inline constexpr bool kFastClockRunsTheGame =
#ifdef QUORVEL_SANITIZED_GAME
    false;
#else
    true;
#endif

// The lost layout, read at the window's edges only: a long game's clock, grown,
// reaches across the columns that ShowsLostLayout reads further in.
inline bool ShowsLostLayoutAtTheEdges(const Pixels& form) {
  const std::vector<Run> lost = PlayColumn(kLostPosition);
  return form.Column(4, 0, kClientHeight - 1) == lost &&
         form.Column(686, 0, kClientHeight - 1) == lost;
}

inline bool ShowsAboutScreen(const Pixels& form) {
  return form.Count({0, 0, 688, kClientHeight}, clNavy) > 688 * kClientHeight / 2;
}

// The rightmost column of the best result's ink, lime blended onto the black top
// band (the grey or silver "X" beneath it is not lime); none without ink.
inline std::optional<int> BestResultInkEnd(const Pixels& form) {
  std::optional<int> end;
  for (int y = 0; y < 40; ++y) {
    for (int x = kBest.x; x < 688; ++x) {
      const TColor c = form.At(x, y);
      if (c.r == 0 && c.b == 0 && c.g > 0 && (!end || x > *end))
        end = x;
    }
  }
  return end;
}

// Plays one game of 100 minutes (on a clock running fast) and starts another,
// so that the best result covers "X", then loses and clicks "X". While the
// about screen is shown nothing can lose and the game goes on counting beneath
// it: a click on the clock shows it (at kOnClock the pointer is on the clock or
// on the field, whatever the field's place), "Т" hides it after the game's time.
inline ::testing::AssertionResult PlayALongGameAndClickTheCloseMark(const FormPlayer& player) {
  // Repeated until the screen shows: a press on the clock may be released once
  // the field's move has cut the clock off, and a press on the field restarts.
  const SteadyClock::time_point until = SteadyClock::now() + kDeadline;
  bool about = false;
  while (!about && SteadyClock::now() < until) {
    player.clickAt(kOnClock);
    about = player.await(ShowsAboutScreen, milliseconds{2000}).met;
  }
  if (!about)
    return ::testing::AssertionFailure() << "a click on the clock never showed the about screen";

  // The game's own time passes; nothing on the screen changes meanwhile.
  std::this_thread::sleep_for(kLongGameWallTime);
  if (!player.await(ShowsAboutScreen, kDeadline).met)
    return ::testing::AssertionFailure() << "the about screen went away while the game ran";

  player.clickAt(kOnAboutCloseMark);
  if (!player.await([](const Pixels& form) { return !ShowsAboutScreen(form); }, kDeadline).met)
    return ::testing::AssertionFailure() << "\"Т\" did not hide the about screen";
  player.moveTo(kOnBottomBandAlways);
  if (!player.await(ShowsLostLayoutAtTheEdges, kDeadline).met)
    return ::testing::AssertionFailure() << "the long game was not lost";
  // On the field in the lost layout, left of the banner: a restart, and the game
  // just ended gives the best result. With the field jumping on the fast clock
  // the resting pointer soon loses again, and a movement onto the band makes sure:
  // then the top band is tall and shows "X" and the best result whole.
  player.clickAt({70, 200});
  player.moveTo(kOnBottomBandAlways);
  std::optional<int> inkEnd;
  const Awaited covered = player.await(
      [&](const Pixels& form) {
        inkEnd = BestResultInkEnd(form);
        return ShowsLostLayoutAtTheEdges(form) && inkEnd && *inkEnd >= kOnCloseMark.x;
      },
      kDeadline);
  if (!covered.met)
    return ::testing::AssertionFailure()
           << "the best result does not reach over \"X\" (columns 672 to 682): its ink ends at "
           << inkEnd.value_or(-1);
  player.clickAt(kOnCloseMark);
  return ::testing::AssertionSuccess();
}

}  // namespace quorvel::e2e
