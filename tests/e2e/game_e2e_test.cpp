#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/bands.h"
#include "tests/e2e/places.h"
#include "tests/e2e/running_game.h"
#include "tests/e2e/shown_game.h"
#include "tests/e2e/text_match.h"

namespace quorvel::e2e {
namespace {

const TFont kClockFont{"Times New Roman", 72, Charset::Cyrillic, clLime};  // grown
const TFont kBestFont{"MS Sans Serif", 14, Charset::Default, clLime};
const TFont kBannerFont{"Times New Roman", 72, Charset::Cyrillic, clRed};
const TFont kCloseMarkFont{"MS Sans Serif", 12, Charset::Default, clGray};

// On the field in the lost layout, left of the banner.
constexpr Point kOnField{40, 200};
// Where the clock grows: the top band left of the best result's heading.
constexpr Rect kClockArea{0, 0, 430, kLostPosition};
constexpr Rect kWholeClient{0, 0, kClientArea.w, kClientArea.h};

// The field positions every run draws, one every 200 ms from the second tick on.
constexpr std::array kFieldSequence{4,  120, 28,  38, 94, 44,  22, 52,  59, 11,
                                    66, 9,   117, 8,  41, 128, 51, 108, 45};
// What Reads gives when no candidate matches clearly.
const std::string kNoMatch = "(no clear match)";
// Frames showing the stored layout, or no layout at all, among field positions.
constexpr int kStored = -1;
constexpr int kUnreadable = -2;
// The second field tick comes 400 ms after the form is created, which is after
// the game was started; a grab complete before this saw no relayout yet.
constexpr milliseconds kBeforeSecondTick{390};
// The clock grows 16 steps of 200 ms after a loss.
constexpr milliseconds kGrowthTime{3200};
constexpr milliseconds kGrowthDeadline = kDeadline + kGrowthTime;
// Three growth periods: long enough for a clock that kept growing past 72 points to show it.
constexpr milliseconds kGrowthPeriods{600};

// A named rectangle and a colour, for table-driven checks.
struct Area {
  const char* what;
  Rect rect;
  TColor color;
};

class GameWindow : public ShownGame {
 protected:
  // Loses by one movement over a hazard and waits for the lost layout, giving
  // the wait's outcome in `lost`.
  ::testing::AssertionResult Lose(Awaited* lost = nullptr) {
    game_.MoveTo(kHazard);
    Awaited awaited = game_.AwaitClient(ShowsLostLayout);
    const bool met = awaited.met;
    const std::string column = Describe(awaited.shot.Column(4, 0, kClientHeight - 1));
    if (lost != nullptr)
      *lost = std::move(awaited);
    if (met)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "no lost layout; column 4: " << column << "; " << game_.GameState();
  }

  // Which of `candidates` the screen clearly shows at `at`, or kNoMatch.
  static std::string Reads(const Pixels& shot, Point at, const std::vector<Candidate>& candidates,
                           TColor background, std::string* why = nullptr) {
    return ClearBest(Rank(shot, at, candidates, background), why).value_or(kNoMatch);
  }

  // Waits until the frozen clock has grown to 72 points (its ink has the extent
  // of some clock text at 72 points), and gives the last grab. In the lost
  // layout the clock is the only thing on the top band left of the best result.
  Awaited AwaitGrownClock(std::vector<Rect>* extents = nullptr) {
    std::set<std::tuple<int, int, int, int>> grown;
    for (const Candidate& c : clockTexts_) {
      if (const std::optional<Rect> box =
              c.image.InkBox({0, 0, c.image.Width(), c.image.Height()}, clBlack))
        grown.insert({kClock.x + box->x, kClock.y + box->y, box->w, box->h});
    }
    return game_.AwaitClient(
        [&](const Pixels& shot) {
          const std::optional<Rect> box = shot.InkBox(kClockArea, clBlack);
          if (!box)
            return false;
          if (extents != nullptr && (extents->empty() || extents->back() != *box))
            extents->push_back(*box);
          return grown.contains({box->x, box->y, box->w, box->h});
        },
        kGrowthDeadline);
  }

  TextRenderer text_;
  const std::vector<Candidate> clockTexts_ =
      LabelCandidates(text_, ClockTexts(3), kClockFont, clBlack);
};

// The first frame the poll sees is checked. It must be the stored layout when
// it was grabbed before the second field tick could have come; a later first
// frame (a slow start on a loaded machine) may already show a field position
// of the sequence, and then only that and the window's place are checked.
TEST_F(GameWindow, FirstShowsTheStoredLayoutAtTheWindowsPlace) {
  const Pixels& first = shown_.shot;
  const bool early = shown_.at - game_.StartedAt() < kBeforeSecondTick;
  if (early) {
    const std::array areas{
        Area{"top band left of the clock", {0, 0, 10, 140}, clBlack},
        Area{"top band below the labels", {0, 32, 688, 108}, clBlack},
        Area{"background above the field", {0, 140, 688, 4}, clAqua},
        Area{"field and the background beside it", {0, 144, 688, 153}, clAqua},
        Area{"background below the field", {0, 297, 688, 7}, clAqua},
        Area{"bottom band", {0, 304, 688, 140}, clBlack},
        Area{"background below the bottom band", {0, 444, 688, 2}, clAqua},
    };
    for (const Area& area : areas) {
      EXPECT_EQ(first.CountOther(area.rect, area.color), 0)
          << area.what << " (" << area.rect << ") is not all " << area.color;
    }
    EXPECT_TRUE(ShowsStoredLayout(first)) << Describe(first.Column(300, 0, kClientHeight - 1));
  } else {
    const std::optional<int> position = PlayPosition(first);
    const bool inSequence =
        position && std::ranges::find(kFieldSequence, *position) != kFieldSequence.end();
    EXPECT_TRUE(ShowsStoredLayout(first) || inSequence)
        << Describe(first.Column(300, 0, kClientHeight - 1));
    RecordProperty("stored_layout", "first frame too late to require it");
    std::cerr << "note: the first frame came too late to require the stored layout\n";
  }

  // The ring just outside the client area still shows the root window.
  const Pixels around = game_.Grab(Around(kClientArea));
  const Pixels& before = game_.RootAround();
  int changed = 0;
  int aqua = 0;
  for (int x = 0; x < around.Width(); ++x) {
    for (const int y : {0, around.Height() - 1}) {
      changed += around.At(x, y) != before.At(x, y) ? 1 : 0;
      aqua += around.At(x, y) == clAqua ? 1 : 0;
    }
  }
  for (int y = 0; y < around.Height(); ++y) {
    for (const int x : {0, around.Width() - 1}) {
      changed += around.At(x, y) != before.At(x, y) ? 1 : 0;
      aqua += around.At(x, y) == clAqua ? 1 : 0;
    }
  }
  EXPECT_EQ(changed, 0) << "pixels outside the window changed";
  EXPECT_EQ(aqua, 0) << "aqua outside the window";
  // Its own edge columns are the background beside the field.
  EXPECT_EQ(around.At(1, 1 + 145), clAqua);
  EXPECT_EQ(around.At(around.Width() - 2, 1 + 145), clAqua);
}

// The field's places seen over a few jumps, in order, must be places of the
// fixed sequence in its order, each shown as a complete layout.
TEST_F(GameWindow, TheFieldJumpsThroughTheFixedSequence) {
  std::vector<int> seen;
  std::vector<std::string> unreadable;
  const Awaited moved = game_.AwaitClient([&](const Pixels& shot) {
    const std::optional<int> position = PlayPosition(shot);
    const int state = position ? *position : ShowsStoredLayout(shot) ? kStored : kUnreadable;
    if (state == kUnreadable)
      unreadable.push_back(Describe(shot.Column(300, 0, kClientHeight - 1)));
    else if (seen.empty() || seen.back() != state)
      seen.push_back(state);
    return std::ranges::count_if(seen, [](int s) { return s != kStored; }) >= 3;
  });
  ASSERT_TRUE(moved.met) << "the field did not move three times; " << game_.GameState();
  EXPECT_TRUE(unreadable.empty()) << "frame without a layout: " << unreadable.front();

  std::vector<int> expected{kStored};
  expected.insert(expected.end(), kFieldSequence.begin(), kFieldSequence.end());
  auto next = expected.begin();
  for (const int state : seen) {
    next = std::find(next, expected.end(), state);
    ASSERT_NE(next, expected.end()) << "position " << state << " out of order or unknown";
    ++next;
  }
}

TEST_F(GameWindow, AMovementBesideTheFieldLosesAndTheClockGrowsTo72Points) {
  Awaited lost;
  ASSERT_TRUE(Lose(&lost));

  const std::vector<Candidate> banners =
      LabelCandidates(text_, {"ПРОИГРАЛ", "Ещё Раз ?!?"}, kBannerFont, clAqua);
  std::string why;
  EXPECT_EQ(Reads(lost.shot, kBanner, banners, clAqua, &why), "ПРОИГРАЛ") << why;

  std::vector<Rect> extents;
  const Awaited grown = AwaitGrownClock(&extents);
  ASSERT_TRUE(grown.met) << "the clock did not reach 72 points; last extent "
                         << (extents.empty() ? Rect{} : extents.back());
  EXPECT_GE(extents.size(), 3u) << "the clock was not seen growing";
  for (std::size_t i = 1; i < extents.size(); ++i) {
    EXPECT_GE(extents[i].w, extents[i - 1].w) << "the clock shrank: " << extents[i];
    EXPECT_GE(extents[i].h, extents[i - 1].h) << "the clock shrank: " << extents[i];
  }

  const std::string frozen = Reads(grown.shot, kClock, clockTexts_, clBlack, &why);
  ASSERT_NE(frozen, kNoMatch) << "no 72-point clock text matches: " << why;

  // Absence can only be watched for a while: a clock still growing past 72
  // points would change within the next growth step.
  const Rect atFull = *grown.shot.InkBox(kClockArea, clBlack);
  const Awaited changed = game_.AwaitClient(
      [&](const Pixels& shot) { return shot.InkBox(kClockArea, clBlack) != atFull; },
      kGrowthPeriods);
  EXPECT_FALSE(changed.met) << "the clock changed after 72 points to "
                            << changed.shot.InkBox(kClockArea, clBlack).value_or(Rect{});
  EXPECT_EQ(Reads(changed.shot, kClock, clockTexts_, clBlack, &why), frozen) << why;
}

TEST_F(GameWindow, AClickOnTheFieldRestartsAndTheFinishedClockBecomesTheBest) {
  // Lose once the field has moved, 400 ms into the game, so the clock has counted.
  ASSERT_TRUE(
      game_.AwaitClient([](const Pixels& shot) { return PlayPosition(shot).has_value(); }).met)
      << game_.GameState();
  Awaited lost;
  ASSERT_TRUE(Lose(&lost));
  const std::vector<Candidate> bests = LabelCandidates(text_, ClockTexts(3), kBestFont, clBlack);
  std::string why;
  EXPECT_EQ(Reads(lost.shot, kBest, bests, clBlack, &why), "0:00") << why;

  const Awaited grown = AwaitGrownClock();
  ASSERT_TRUE(grown.met) << "the clock did not reach 72 points";
  const std::string frozen = Reads(grown.shot, kClock, clockTexts_, clBlack, &why);
  ASSERT_NE(frozen, kNoMatch) << "no 72-point clock text matches: " << why;
  ASSERT_NE(frozen, "0:00");

  game_.ClickAt(kOnField);
  // Onto a row the field covers in every layout: a pointer left resting where the
  // field then jumps away would lose again at once.
  game_.MoveTo({kOnField.x, 145});
  const Awaited restarted =
      game_.AwaitClient([](const Pixels& shot) { return shot.Count(kWholeClient, clRed) == 0; });
  EXPECT_TRUE(restarted.met) << "the banner stayed; " << game_.GameState();

  // A second loss parks the field again, so the whole top band shows, still.
  const SteadyClock::time_point movedAt = SteadyClock::now();
  Awaited lostAgain;
  ASSERT_TRUE(Lose(&lostAgain));
  EXPECT_EQ(Reads(lostAgain.shot, kBest, bests, clBlack, &why), frozen) << why;
  // The restart set the clock back to 8 points; growing to 72 again takes 3.2 s
  // from this loss, so a grab sooner than that sees it smaller.
  if (lostAgain.at - movedAt < kGrowthTime) {
    const std::optional<Rect> clock = lostAgain.shot.InkBox(kClockArea, clBlack);
    ASSERT_TRUE(clock) << "no clock";
    EXPECT_LT(clock->h, grown.shot.InkBox(kClockArea, clBlack)->h)
        << "the clock kept its grown size";
  }
}

TEST_F(GameWindow, TheClockOpensTheAboutScreenAndItsMarkClosesIt) {
  ASSERT_TRUE(Lose());
  // A movement onto a label never loses, and the lost layout keeps the clock uncovered.
  game_.ClickAt(kOnClock);
  const int clientPixels = kClientArea.w * kClientArea.h;
  const Awaited about = game_.AwaitClient(
      [&](const Pixels& shot) { return shot.Count(kWholeClient, clNavy) > clientPixels * 7 / 10; });
  ASSERT_TRUE(about.met) << "no about screen; " << game_.GameState();

  const std::array texts{
      Area{"title", {168, 8, 350, 55}, clRed},
      Area{"goal, first line", {72, 112, 512, 55}, clGreen},
      Area{"goal, second line", {200, 160, 315, 55}, clGreen},
      Area{"goal, third line", {200, 216, 343, 55}, clGreen},
      Area{"credit", {16, 328, 645, 55}, clYellow},
      Area{"credit's years", {224, 384, 208, 55}, clYellow},
      Area{"close mark on the circle", {624, 8, 39, 73}, clSilver},
  };
  for (const Area& text : texts)
    EXPECT_GT(about.shot.Count(text.rect, text.color), 40) << text.what << " not in " << text.color;

  // Inside the panel's raised bevel, whose light top line is white too.
  const std::optional<Rect> circle = about.shot.BoundingBox({600, 2, 88, 88}, clWhite);
  ASSERT_TRUE(circle) << "no white circle";
  EXPECT_LE(std::abs(circle->x - 608) + std::abs(circle->Right() - 681), 3) << *circle;
  EXPECT_LE(std::abs(circle->y - 8) + std::abs(circle->Bottom() - 81), 3) << *circle;
  for (const Point corner : {Point{610, 10}, Point{678, 10}, Point{610, 78}, Point{678, 78}})
    EXPECT_EQ(about.shot.At(corner), clNavy) << "a square, not a circle, at " << corner.x;
  for (const Point inside : {Point{615, 44}, Point{673, 44}})
    EXPECT_EQ(about.shot.At(inside), clWhite) << "circle not filled at " << inside.x;

  game_.ClickAt(kOnAboutCloseMark);
  // The about screen covers every column the lost layout is read at.
  const Awaited closed = game_.AwaitClient(ShowsLostLayout);
  EXPECT_TRUE(closed.met) << "the about screen stayed; " << game_.GameState();
}

TEST_F(GameWindow, HoveringTheCloseMarkTurnsItSilver) {
  ASSERT_TRUE(Lose());
  TFont silver = kCloseMarkFont;
  silver.Color = clSilver;
  const std::vector<Candidate> looks{
      {"gray", RenderLabel(text_, "X", kCloseMarkFont, clBlack)},
      {"silver", RenderLabel(text_, "X", silver, clBlack)},
  };
  std::string why;
  const auto showing = [&](const char* look) {
    return [&looks, &why, look](const Pixels& shot) {
      return Reads(shot, kCloseMark, looks, clBlack, &why) == look;
    };
  };
  EXPECT_TRUE(game_.AwaitClient(showing("gray")).met) << "not gray before hovering; " << why;
  game_.MoveTo(kOnCloseMark);
  EXPECT_TRUE(game_.AwaitClient(showing("silver")).met) << "not silver while hovered; " << why;
  game_.MoveTo(kOnTopBand);
  EXPECT_TRUE(game_.AwaitClient(showing("gray")).met) << "not gray after leaving; " << why;
}

TEST_F(GameWindow, AClickOnTheCloseMarkEndsTheProgramWithStatusZero) {
  // Lost, the whole top band shows and the mark is reachable without a loss.
  ASSERT_TRUE(Lose());
  game_.ClickAt(kOnCloseMark);
  const std::optional<ExitStatus> status = game_.WaitForExit(kDeadline);
  ASSERT_TRUE(status) << "the game is still running";
  EXPECT_TRUE(status->Exited()) << status->Describe();
  EXPECT_EQ(status->Code(), 0) << status->Describe();
}

}  // namespace
}  // namespace quorvel::e2e
