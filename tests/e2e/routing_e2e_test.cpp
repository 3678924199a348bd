#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/bands.h"
#include "tests/e2e/banner_flicker.h"
#include "tests/e2e/drag_out.h"
#include "tests/e2e/game_processes.h"
#include "tests/e2e/places.h"
#include "tests/e2e/running_game.h"
#include "tests/e2e/shown_game.h"
#include "tests/e2e/text_match.h"

namespace quorvel::e2e {
namespace {

const TFont kBannerFont{"Times New Roman", 72, Charset::Cyrillic, clRed};
const TFont kGrownClockFont{"Times New Roman", 72, Charset::Cyrillic, clLime};
const TFont kBestFont{"MS Sans Serif", 14, Charset::Default, clLime};
const std::string kLostText = "ПРОИГРАЛ";
const std::string kHoverText = "Ещё Раз ?!?";
// Where the clock grows: the top band left of the best result's heading.
constexpr Rect kClockArea{0, 0, 430, kLostPosition};
constexpr milliseconds kGrowthDeadline = kDeadline + milliseconds{3200};
constexpr milliseconds kRestAfterGrowth{2000};

class Routing : public ShownGame {
 protected:
  ::testing::AssertionResult Lose() {
    game_.MoveTo(kHazard);
    if (game_.AwaitClient(ShowsLostLayout).met)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no lost layout; " << game_.GameState();
  }

  // Waits until the frozen clock's ink has the extent of some clock text at 72
  // points: the growth is over.
  bool AwaitGrownClock() {
    std::set<std::tuple<int, int, int, int>> grown;
    for (const Candidate& c : LabelCandidates(text_, ClockTexts(1), kGrownClockFont, clBlack)) {
      if (const std::optional<Rect> box =
              c.image.InkBox({0, 0, c.image.Width(), c.image.Height()}, clBlack))
        grown.insert({kClock.x + box->x, kClock.y + box->y, box->w, box->h});
    }
    return game_
        .AwaitClient(
            [&](const Pixels& shot) {
              const std::optional<Rect> box = shot.InkBox(kClockArea, clBlack);
              return box && grown.contains({box->x, box->y, box->w, box->h});
            },
            kGrowthDeadline)
        .met;
  }

  std::optional<std::string> ReadBanner(const Pixels& shot) const {
    return ClearBest(Rank(shot, kBanner, banners_, clAqua));
  }

  TextRenderer text_;
  const std::vector<Candidate> banners_ =
      LabelCandidates(text_, {kLostText, kHoverText}, kBannerFont, clAqua);
};

// The hover text is the narrower: a pointer resting between the two right ends
// is outside the banner after each change to the hover text and inside it after
// each change back. The check follows every paint, so the texts keep alternating
// after the growth, when no timer wakes the game any more; each change is waited
// for, and the game takes a small part of the processor while it flickers.
TEST_F(Routing, ThePointerBetweenTheBannerTextsEndsKeepsThemAlternatingAtRest) {
  const int lostWidth = text_.Measure(kLostText, kBannerFont).Width;
  const int hoverWidth = text_.Measure(kHoverText, kBannerFont).Width;
  ASSERT_GT(lostWidth, hoverWidth + 2) << "no room between the texts' right ends";
  const Point between{kBanner.x + (lostWidth + hoverWidth) / 2, kBanner.y + 40};

  ASSERT_TRUE(Lose());
  game_.MoveTo(between);
  ASSERT_TRUE(AwaitGrownClock()) << "the clock did not reach 72 points; " << game_.GameState();

  EXPECT_TRUE(KeepsFlickering(
      game_, [this](const Pixels& shot) { return ReadBanner(shot); }, kRestAfterGrowth));
}

// The field positions whose following one also leaves the clock on the top band
// at kOnClock and the field under kOnAboutMark: a stop of the game may come
// between a tick and its paint.
constexpr int kSteadyPositions[] = {28, 44, 22, 52};
// Inside "Т" and, at every position above, on the field beneath the about screen.
constexpr Point kOnAboutMark{640, 60};

// "Т" hides the about screen at the first click of a quick double click; the
// second press then lands on the field, another window, so it is a click of its
// own there and restarts the game: the game that ended gives the best result.
// The game is stopped while the clicks are made, so that they arrive together
// and are judged against the field's place as it was seen.
TEST_F(Routing, AQuickDoubleClickOnTheAboutMarkRestartsOnTheFieldBeneath) {
  bool stopped = false;
  const std::vector<pid_t> processes = GameProcesses(game_.GamePid());
  for (int attempt = 0; attempt < 20 && !stopped; ++attempt) {
    const Awaited steady = game_.AwaitClient([](const Pixels& shot) {
      const std::optional<int> position = PlayPosition(shot);
      return position && std::ranges::count(kSteadyPositions, *position) == 1;
    });
    ASSERT_TRUE(steady.met) << "the field never showed at a steady place; " << game_.GameState();
    SignalEach(processes, SIGSTOP);
    const std::optional<int> position = PlayPosition(game_.Client());
    stopped = position && std::ranges::count(kSteadyPositions, *position) == 1;
    if (!stopped)
      SignalEach(processes, SIGCONT);
  }
  ASSERT_TRUE(stopped) << "the game was never stopped with the field at a steady place";
  game_.ClickAt(kOnClock);
  game_.ClickAt(kOnAboutMark);
  game_.ClickAt(kOnAboutMark);
  SignalEach(processes, SIGCONT);

  ASSERT_TRUE(Lose()) << "the about screen stayed, or nothing lost";
  const std::vector<Candidate> bests = LabelCandidates(text_, ClockTexts(2), kBestFont, clBlack);
  std::string why;
  const Awaited read = game_.AwaitClient([&](const Pixels& shot) {
    return ClearBest(Rank(shot, kBest, bests, clBlack), &why).has_value();
  });
  ASSERT_TRUE(read.met) << "the best result does not read clearly: " << why;
  EXPECT_NE(ClearBest(Rank(read.shot, kBest, bests, clBlack)), "0:00")
      << "the second press restarted nothing";
}

// A press on the field holds the pointer, wherever it goes until the release:
// dragged out of the window at once, so that the game takes the press and the
// drag out in one pass, and released outside, the game plays on. Coming back in
// over the background then loses.
class DragOut : public Routing, public ::testing::WithParamInterface<Edge> {};

TEST_P(DragOut, ReleasedOutsideAfterOnePassKeepsPlaying) {
  const DragDriver drive{
      .moveTo = [this](Point at) { game_.MoveTo(at); },
      .leftButton = [this](XSession::Button state) { game_.X().LeftButton(state); },
      .await =
          [this](const std::function<bool(const Pixels&)>& accept) {
            return game_.AwaitClient(accept);
          },
      .processes = GameProcesses(game_.GamePid()),
  };
  EXPECT_TRUE(DraggedOutAndReleasedKeepsPlaying(drive, GetParam())) << game_.GameState();
  EXPECT_TRUE(Lose());
}

INSTANTIATE_TEST_SUITE_P(ThroughEachEdge, DragOut,
                         ::testing::Values(Edge::Top, Edge::Bottom, Edge::Left, Edge::Right),
                         [](const ::testing::TestParamInfo<Edge>& edge) {
                           return EdgeName(edge.param);
                         });

}  // namespace
}  // namespace quorvel::e2e
