#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "tests/e2e/bands.h"
#include "tests/e2e/fast_clock.h"
#include "tests/e2e/pixels.h"
#include "tests/e2e/places.h"
#include "tests/e2e/running_game.h"
#include "window/text.h"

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
// An overdue timer fires once, so the clock takes at most one step per turn of
// the game's loop, and a busy machine gives it fewer turns than the fast clock
// asks for: the game is played until its clock shows the time, for at most
// four times as long as the fast clock takes.
inline constexpr milliseconds kLongGameDeadline = WallTimeFor(kLongGame) * 4;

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

// Rows 140 to 152 lie on the field in every layout, played or lost: a pointer
// resting there never loses.
inline constexpr Point kAlwaysOnField{300, 145};

// The rightmost column of lime ink in the running clock's rows on the top band,
// left of "Лучший Результат"; none while the field has cut the clock off.
inline std::optional<int> ClockInkEnd(const Pixels& form) {
  std::optional<int> end;
  for (int y = kClock.y; y < kClock.y + 14; ++y) {
    for (int x = kClock.x; x < 400; ++x) {
      const TColor c = form.At(x, y);
      if (c.r == 0 && c.b == 0 && c.g > 0 && (!end || x > *end))
        end = x;
    }
  }
  return end;
}

// The first column right of every text of the clock below 1000:00: its ink
// reaches there only with the fourth digit of the left field. Digits are all
// as wide, so "999:59" is as wide as any of them.
inline int ClockInkEndFromTheThousandth() {
  TextRenderer text;
  return kClock.x +
         text.Measure("999:59", TFont{"Times New Roman", 8, Charset::Cyrillic, clLime}).Width;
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
// so that the best result covers "X", then loses and clicks "X". The pointer
// rests on the row the field always covers until the clock shows 1000:00.
inline ::testing::AssertionResult PlayALongGameAndClickTheCloseMark(const FormPlayer& player) {
  const int thousandth = ClockInkEndFromTheThousandth();
  player.moveTo(kAlwaysOnField);
  std::optional<int> clockEnd;
  const Awaited long_enough = player.await(
      [&](const Pixels& form) {
        const std::optional<int> end = ClockInkEnd(form);
        if (end)
          clockEnd = end;
        return end && *end >= thousandth && !ShowsLostLayoutAtTheEdges(form);
      },
      kLongGameDeadline);
  if (!long_enough.met)
    return ::testing::AssertionFailure()
           << "the clock never reached 1000:00 (its ink ending at " << thousandth
           << " or further) in " << kLongGameDeadline.count() << " ms: it last ended at "
           << clockEnd.value_or(-1)
           << (ShowsLostLayoutAtTheEdges(long_enough.shot) ? "; the game was lost" : "");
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
