#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/bands.h"
#include "tests/e2e/fast_clock.h"
#include "tests/e2e/game_processes.h"
#include "tests/e2e/long_game.h"
#include "tests/e2e/running_game.h"
#include "tests/e2e/shown_game.h"
#include "tests/e2e/text_match.h"

namespace quorvel::e2e {
namespace {

// The game on X11 (or the Windows game under Wine), its clocks sped up once
// its window has shown.
class LongGame : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kFastClockRunsTheGame)
      GTEST_SKIP() << "a sanitized game does not start under libfaketime";
    ASSERT_TRUE(game_.AwaitClient(Shown, kStartDeadline).met)
        << "the window never showed; " << game_.GameState();
    clock_.SpeedUp();
  }
  void TearDown() override { SaveLastSeenOnFailure(game_); }

  const FastClock clock_;
  RunningGame game_{GameSetup{.command = clock_.Run(GameCommand())}};
};

// A best result long enough to cover "X" leaves "X" the way to end the game.
TEST_F(LongGame, ABestResultThatCoversTheCloseMarkLeavesItEndingTheGame) {
  const FormPlayer player{
      .moveTo = [this](Point at) { game_.MoveTo(at); },
      .clickAt = [this](Point at) { game_.ClickAt(at); },
      .await = [this](const std::function<bool(const Pixels&)>& accept,
                      milliseconds deadline) { return game_.AwaitClient(accept, deadline); },
  };
  ASSERT_TRUE(PlayALongGameAndClickTheCloseMark(player)) << game_.GameState();
  const std::optional<ExitStatus> status = game_.WaitForExit(kExitDeadline);
  ASSERT_TRUE(status) << "\"X\" did not end the game";
  EXPECT_TRUE(status->Exited()) << status->Describe();
  EXPECT_EQ(status->Code(), 0) << status->Describe();
}

// How many steps the clock at kClock has counted, among `candidates` made of
// the texts of ClockTexts, from `first` on; nothing when none matches clearly.
std::optional<int> ReadClockSteps(const Pixels& form, const std::vector<Candidate>& candidates,
                                  int first = 0) {
  const std::optional<std::string> read = ClearBest(Rank(form, kClock, candidates, clBlack));
  if (!read)
    return std::nullopt;
  const auto at =
      std::ranges::find_if(candidates, [&](const Candidate& c) { return c.name == *read; });
  return first + static_cast<int>(at - candidates.begin());
}

// The same among every text from 0:00 to (minutes - 1):59 in `font`, ranked two
// minutes at a time, since a 72-point candidate is a large image: only the group
// that holds the shown text has a nearly exact match.
std::optional<int> ReadClockStepsInGroups(TextRenderer& text, const Pixels& form, const TFont& font,
                                          int minutes) {
  const std::vector<std::string> texts = ClockTexts(minutes);
  constexpr std::size_t kGroup = 2 * 60;
  for (std::size_t from = 0; from < texts.size(); from += kGroup) {
    const std::vector<std::string> group(
        texts.begin() + static_cast<std::ptrdiff_t>(from),
        texts.begin() + static_cast<std::ptrdiff_t>(std::min(texts.size(), from + kGroup)));
    if (const std::optional<int> steps = ReadClockSteps(
            form, LabelCandidates(text, group, font, clBlack), static_cast<int>(from)))
      return steps;
  }
  return std::nullopt;
}

bool ShowsAboutScreen(const Pixels& form) {
  return form.Count({0, 0, kClientArea.w, kClientArea.h}, clNavy) >
         kClientArea.w * kClientArea.h * 7 / 10;
}

// "Т" hovered (black) or at rest (silver), on the about screen's white circle,
// whose black outline is there either way: the silver ink tells them apart.
bool ShowsAboutMark(const Pixels& form, bool hovered) {
  constexpr Rect kMark{624, 8, 39, 73};
  if (!ShowsAboutScreen(form))
    return false;
  const int silver = form.Count(kMark, clSilver);
  return hovered ? silver < 20 : silver > 200;
}

// The about screen shown while playing leaves the clock counting beneath it. The
// game is stopped while the about screen is opened and while it is closed, so
// that the clock can take no more than kStepsOutside steps outside it: a pass
// handles the input it has taken before it fires the due timers, so only a stop
// between a tick and its paint, or the hide and the loss coming in two passes,
// adds a step, and one is to spare. Beneath it the game is kept busy until "Т"
// has changed colour kMarkChanges times: each change is a turn of the game's
// loop at least one grab of the whole window after the last, longer than the
// 1 ms a step takes on the fast clock. The movement onto the background right
// after the hide loses, and the lost clock keeps the count it had then.
TEST_F(LongGame, TheClockCountsBeneathTheAboutScreen) {
  constexpr int kStepsOutside = 3;
  constexpr int kMarkChanges = 20;
  constexpr int kMinutes = 60;
  const TFont clockFont{"Times New Roman", 8, Charset::Cyrillic, clLime};
  const TFont grownFont{"Times New Roman", 72, Charset::Cyrillic, clLime};
  constexpr Point kOffAboutMark{100, 300};
  TextRenderer text;
  const std::vector<Candidate> clockTexts =
      LabelCandidates(text, ClockTexts(kMinutes), clockFont, clBlack);

  // The left field shows two digits, 10 minutes of play: the clock runs fast.
  const int twoDigits = kClock.x + text.Measure("9:59", clockFont).Width;
  ASSERT_TRUE(game_
                  .AwaitClient(
                      [&](const Pixels& form) {
                        const std::optional<int> end = ClockInkEnd(form);
                        return end && *end >= twoDigits && !ShowsLostLayoutAtTheEdges(form);
                      },
                      kLongGameDeadline)
                  .met)
      << "the clock never reached 10:00; " << game_.GameState();

  const std::vector<pid_t> processes = GameProcesses(game_.GamePid());
  std::optional<int> before;
  for (int attempt = 0; attempt < 20 && !before; ++attempt) {
    // A frame whose clock reads clearly, so that the press lands on the clock.
    ASSERT_TRUE(game_
                    .AwaitClient([&](const Pixels& form) {
                      return ReadClockSteps(form, clockTexts).has_value();
                    })
                    .met)
        << "the clock never read clearly; " << game_.GameState();
    SignalEach(processes, SIGSTOP);
    const std::optional<int> read = ReadClockSteps(game_.Client(), clockTexts);
    if (read)
      game_.ClickAt(kOnClock);
    SignalEach(processes, SIGCONT);
    if (!read)
      continue;
    // The click lands on the clock, or, where a jump of the field came first, on
    // the field: then the game restarted and its clock reads anew.
    const Awaited answered = game_.AwaitClient([&](const Pixels& form) {
      if (ShowsAboutScreen(form) || ShowsLostLayoutAtTheEdges(form))
        return true;
      const std::optional<int> now = ReadClockSteps(form, clockTexts);
      return now && *now != *read;
    });
    ASSERT_TRUE(answered.met) << "the game did not answer the click; " << game_.GameState();
    if (ShowsAboutScreen(answered.shot)) {
      before = read;
    } else {
      game_.ClickAt(kAlwaysOnField);  // a restart, whether lost or playing
    }
  }
  ASSERT_TRUE(before) << "the clock never opened the about screen";

  for (int change = 0; change < kMarkChanges; ++change) {
    const bool hover = change % 2 == 0;
    game_.MoveTo(hover ? kOnAboutCloseMark : kOffAboutMark);
    ASSERT_TRUE(
        game_.AwaitClient([&](const Pixels& form) { return ShowsAboutMark(form, hover); }).met)
        << "\"Т\" did not turn " << (hover ? "black" : "silver") << " beneath the pointer; "
        << game_.GameState();
  }

  SignalEach(processes, SIGSTOP);
  game_.ClickAt(kOnAboutCloseMark);
  game_.MoveTo(kHazard);
  SignalEach(processes, SIGCONT);

  // Grown to 72 points: the clock's ink is as tall as the shortest of the texts
  // at 72 points, taller than any at 68, the step before.
  const auto inkHeights = [&](int points) {
    std::vector<int> heights;
    for (const char digit : std::string_view{"0123456789"}) {
      TFont font = grownFont;
      font.Size = points;
      const Pixels label =
          RenderLabel(text, std::string{digit} + ":" + digit + digit, font, clBlack);
      heights.push_back(label.InkBox({0, 0, label.Width(), label.Height()}, clBlack)->h);
    }
    return heights;
  };
  const int grownHeight = std::ranges::min(inkHeights(72));
  ASSERT_LT(std::ranges::max(inkHeights(68)), grownHeight) << "the last growth step is too small";
  constexpr Rect kClockArea{0, 0, 430, kLostPosition};
  const Awaited grown = game_.AwaitClient([&](const Pixels& form) {
    const std::optional<Rect> ink = form.InkBox(kClockArea, clBlack);
    return ShowsLostLayoutAtTheEdges(form) && ink && ink->h >= grownHeight;
  });
  ASSERT_TRUE(grown.met) << "the game was not lost when the about screen went, or its clock did "
                            "not grow; "
                         << game_.GameState();
  const std::optional<int> after = ReadClockStepsInGroups(text, grown.shot, grownFont, kMinutes);
  ASSERT_TRUE(after) << "the lost clock does not read clearly";
  EXPECT_GT(*after - *before, kStepsOutside)
      << "from " << ClockTexts(kMinutes)[static_cast<std::size_t>(*before)] << " to "
      << ClockTexts(kMinutes)[static_cast<std::size_t>(*after)]
      << ": the clock stood still beneath the about screen";
}

}  // namespace
}  // namespace quorvel::e2e
