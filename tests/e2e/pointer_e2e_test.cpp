#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/bands.h"
#include "tests/e2e/places.h"
#include "tests/e2e/running_game.h"
#include "tests/e2e/text_match.h"
#include "tests/e2e/weston.h"

namespace quorvel::e2e {
namespace {

const TFont kClockFont{"Times New Roman", 8, Charset::Cyrillic, clLime};
const TFont kGrownClockFont{"Times New Roman", 72, Charset::Cyrillic, clLime};
const TFont kCloseMarkFont{"MS Sans Serif", 12, Charset::Default, clGray};
// Rows 140 to 152 lie on the field in every layout, played or lost.
constexpr Point kAlwaysOnField{300, 145};
constexpr Point kBesideTheField{2, 200};
constexpr milliseconds kRest{5000};

bool BannerShown(const Pixels& client) {
  return client.Count({0, 0, client.Width(), client.Height()}, clRed) > 200;
}

// The clock's steps since the game began, from its text "m:ss".
int Steps(const std::string& text) {
  const auto colon = text.find(':');
  return std::stoi(text.substr(0, colon)) * 60 + std::stoi(text.substr(colon + 1));
}

class Resting : public ::testing::Test {
 protected:
  // What the 8-point clock reads in `shot`, or nothing clear. A short top band
  // cuts the clock off.
  std::optional<std::string> ReadClock(const Pixels& shot) const {
    return ClearBest(Rank(shot, kClock, small_, clBlack));
  }

  // Stops the game (SIGSTOP) at a moment its clock can be read, and gives the
  // reading: a stall as the player sees it begin.
  std::optional<std::string> StopWhileTheClockShows(RunningGame& game) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      const Awaited tall = game.AwaitClient([](const Pixels& shot) {
        const std::optional<int> position = PlayPosition(shot);
        return position && *position >= 25;
      });
      if (!tall.met)
        return std::nullopt;
      game.Signal(SIGSTOP);
      const Pixels shot = game.Client();
      const std::optional<int> position = PlayPosition(shot);
      if (position && *position >= 25) {
        if (std::optional<std::string> shown = ReadClock(shot))
          return shown;
      }
      game.Signal(SIGCONT);
    }
    return std::nullopt;
  }

  // Loses and waits for the frozen clock to grow to 72 points, where it reads
  // without doubt.
  std::optional<std::string> LoseAndReadTheFrozenClock(RunningGame& game) {
    game.MoveTo(kBesideTheField);
    std::optional<std::string> frozen;
    game.AwaitClient(
        [&](const Pixels& shot) {
          frozen =
              ShowsLostLayout(shot) ? ClearBest(Rank(shot, kClock, grown_, clBlack)) : std::nullopt;
          return frozen.has_value();
        },
        kDeadline + milliseconds{3200});
    return frozen;
  }

  TextRenderer text_;
  const std::vector<Candidate> small_ = LabelCandidates(text_, ClockTexts(2), kClockFont, clBlack);
  const std::vector<Candidate> grown_ =
      LabelCandidates(text_, ClockTexts(2), kGrownClockFont, clBlack);
};

// The window appears under a pointer that then never moves: whatever the field
// leaves under it is reported as a movement, as the window system reports it.
TEST_F(Resting, APointerWhereTheFieldJumpsAwayLosesWithoutMoving) {
  // On the stored field; from 400 ms on the field lies on rows 4 to 156.
  RunningGame game(GameSetup{.parking = OnScreen({300, 250})});
  const Awaited lost = game.AwaitClient(ShowsLostLayout, kStartDeadline);
  EXPECT_TRUE(lost.met) << "no loss; " << game.GameState();
  EXPECT_TRUE(BannerShown(lost.shot));
}

TEST_F(Resting, APointerOnARowTheFieldAlwaysCoversNeverLoses) {
  RunningGame game(GameSetup{.parking = OnScreen(kAlwaysOnField)});
  ASSERT_TRUE(game.AwaitClient(Shown, kStartDeadline).met) << game.GameState();
  // Rests for kRest and at least five of the field's jumps, however slowly a
  // busy machine lets the game play them.
  std::vector<int> positions;
  bool lost = false;
  const auto restedUntil = SteadyClock::now() + kRest;
  game.AwaitClient(
      [&](const Pixels& shot) {
        if (const std::optional<int> p = PlayPosition(shot);
            p && (positions.empty() || positions.back() != *p))
          positions.push_back(*p);
        lost = BannerShown(shot);
        return lost || (positions.size() >= 5 && SteadyClock::now() >= restedUntil);
      },
      kRest + kDeadline);
  EXPECT_FALSE(lost) << "lost while resting on row 145";
  EXPECT_GE(positions.size(), 5u) << "the field hardly moved";
}

// Input that waited through a stall is handled before the ticks that fell due
// during it: the clock stops at what the screen showed when the player moved.
TEST_F(Resting, AMovementDuringAStallStopsTheClockAtTheTimeShown) {
  RunningGame game(GameSetup{.parking = OnScreen(kAlwaysOnField)});
  ASSERT_TRUE(game.AwaitClient(Shown, kStartDeadline).met) << game.GameState();
  const std::optional<std::string> shown = StopWhileTheClockShows(game);
  ASSERT_TRUE(shown) << "the clock never showed clearly; " << game.GameState();
  game.MoveTo(kBesideTheField);
  std::this_thread::sleep_for(milliseconds{2000});
  game.Signal(SIGCONT);
  const std::optional<std::string> frozen = LoseAndReadTheFrozenClock(game);
  ASSERT_TRUE(frozen) << "no loss with a readable clock; " << game.GameState();
  // One step more if the stop came between a tick and its paint.
  EXPECT_GE(Steps(*frozen), Steps(*shown)) << *frozen << " after " << *shown;
  EXPECT_LE(Steps(*frozen), Steps(*shown) + 1) << *frozen << " after " << *shown;
}

// Ticks that nobody saw are not replayed: an overdue timer fires once.
TEST_F(Resting, AStallWithoutInputAdvancesTheClockByAStepNotByTheStall) {
  RunningGame game(GameSetup{.parking = OnScreen(kAlwaysOnField)});
  ASSERT_TRUE(game.AwaitClient(Shown, kStartDeadline).met) << game.GameState();
  const std::optional<std::string> before = StopWhileTheClockShows(game);
  ASSERT_TRUE(before) << "the clock never showed clearly; " << game.GameState();
  std::this_thread::sleep_for(milliseconds{3000});
  game.Signal(SIGCONT);
  std::this_thread::sleep_for(milliseconds{30});
  const std::optional<std::string> frozen = LoseAndReadTheFrozenClock(game);
  ASSERT_TRUE(frozen) << "no loss with a readable clock; " << game.GameState();
  // The stall's step, a tick or two of play until the loss, one more if the stop
  // came between a tick and its paint; replaying the stall would add 30.
  EXPECT_GE(Steps(*frozen), Steps(*before) + 1) << *frozen << " after " << *before;
  EXPECT_LE(Steps(*frozen), Steps(*before) + 4) << *frozen << " after " << *before;
}

// Pressed on the field and released on "X", the close mark was found under the
// pointer while the field held the capture, so it is not entered: it stays gray
// until the pointer leaves it and comes back. Lost, the layout stays still.
TEST_F(Resting, ADragFromTheFieldReleasedOnTheCloseMarkLeavesItGray) {
  constexpr Point kOnLostField{40, 200};
  RunningGame game;
  ASSERT_TRUE(game.AwaitClient(Shown, kStartDeadline).met) << game.GameState();
  game.MoveTo(kBesideTheField);
  ASSERT_TRUE(game.AwaitClient(ShowsLostLayout).met) << game.GameState();
  TFont silver = kCloseMarkFont;
  silver.Color = clSilver;
  const std::vector<Candidate> looks{
      {"gray", RenderLabel(text_, "X", kCloseMarkFont, clBlack)},
      {"silver", RenderLabel(text_, "X", silver, clBlack)},
  };
  const auto showing = [&](const char* look) {
    return [&looks, look](const Pixels& shot) {
      return ClearBest(Rank(shot, kCloseMark, looks, clBlack)) == look;
    };
  };
  // As a hand drags: the game's loop takes a turn between the steps.
  const auto turn = [] { std::this_thread::sleep_for(milliseconds{200}); };
  game.MoveTo(kOnLostField);
  turn();
  game.X().LeftButton(XSession::Button::Down);
  turn();
  game.MoveTo(kOnCloseMark);
  turn();
  game.X().LeftButton(XSession::Button::Up);
  EXPECT_FALSE(game.AwaitClient(showing("silver"), milliseconds{1000}).met)
      << "the close mark lit up";
  EXPECT_TRUE(showing("gray")(game.Client()));
  EXPECT_FALSE(game.WaitForExit(milliseconds{0})) << "the release on X closed the game";
  game.MoveTo(kOnLostField);
  turn();
  game.MoveTo(kOnCloseMark);
  EXPECT_TRUE(game.AwaitClient(showing("silver")).met) << "not lit when entered again";
}

// ---- A real window manager ----

class Managed : public ::testing::Test {
 protected:
  // A run with openbox on the server first, configured by WriteConfig. Its home
  // (where it keeps a log and sessions) is the test's own folder.
  GameSetup WithWindowManager(bool maximise, Point parking = {20, 20}) {
    std::vector<std::string> environment = EnvironmentWithHome(scratch_.Path() / "home");
    return GameSetup{
        .prepare =
            [config = WriteConfig(maximise), environment](RunningGame& game) {
              game.StartBeside(ChildProcess::Options{
                  .argv = {OPENBOX_PROGRAM, "--config-file", config},
                  .environment = EnvironmentWith(environment, "DISPLAY", game.X().DisplayName()),
                  .output = ChildProcess::Output::Discard});
              if (!game.X().AwaitWindowManager(kStartDeadline))
                throw std::runtime_error("openbox did not take the display");
            },
        .parking = parking,
    };
  }

  // An rc.xml for openbox, maximising the game when asked.
  std::string WriteConfig(bool maximise) {
    const std::filesystem::path path =
        scratch_.Path() / ("openbox-" + std::to_string(++configs_) + ".xml");
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n"
                        << "<openbox_config xmlns=\"http://openbox.org/3.4/rc\"><applications>\n"
                        << (maximise ? "<application class=\"quorvel\"><maximized>yes</maximized>"
                                       "</application>\n"
                                     : "")
                        << "</applications></openbox_config>\n";
    return path.string();
  }

 private:
  const RuntimeDirectory scratch_;
  int configs_ = 0;
};

// The whole 1280 x 1024 screen of the test's server, which openbox gives a
// maximised window, having no panels of its own.
constexpr Rect kScreen{0, 0, 1280, 1024};

TEST_F(Managed, StartedMaximisedTheWindowFillsTheScreenAndTheLayoutFollows) {
  // On the clock, where the maximised window puts it: safe at every moment.
  RunningGame game(WithWindowManager(true, {20, 12}));
  // Once the field has moved, the bottom band reaches the window's bottom edge.
  std::optional<int> top;
  const Awaited filled = game.AwaitClient(
      [&](const Pixels&) {
        const Pixels screen = game.Grab(kScreen);
        const std::vector<e2e::Run> column = screen.Column(300, 0, kScreen.h - 1);
        if (column.size() != 3 || column[0].color != clBlack || column[1].color != clAqua ||
            column[2].color != clBlack || column[2].last != kScreen.h - 1 ||
            column[1].last - column[1].first != 152)
          return false;
        top = column[1].first;
        // The bands end at column 689; the bare background beyond them is aqua.
        return screen.Count({689, 0, kScreen.w - 689, kScreen.h}, clAqua) ==
               (kScreen.w - 689) * kScreen.h;
      },
      kStartDeadline);
  ASSERT_TRUE(filled.met) << "the window does not fill the screen; " << game.GameState()
                          << "; column 300: "
                          << Describe(game.Grab(kScreen).Column(300, 0, kScreen.h - 1));
  // The background right of the bands is a hazard.
  game.X().MovePointer({900, *top + 76});
  const Awaited lost = game.AwaitClient([&](const Pixels&) {
    const Pixels screen = game.Grab(kScreen);
    return screen.Count(kScreen, clRed) > 200;
  });
  EXPECT_TRUE(lost.met) << "no loss beside the bands; " << game.GameState();
}

enum class Ending {
  WindowManagerClose,
  Terminate,
  AnotherClientDestroys,
  // Unmapped first, as a minimised window is: the destruction alone tells it.
  AnotherClientDestroysUnmapped
};

class Ends : public Managed, public ::testing::WithParamInterface<Ending> {};

TEST_P(Ends, WithStatusZero) {
  RunningGame game(WithWindowManager(false));
  ASSERT_TRUE(game.AwaitClient(Shown, kStartDeadline).met) << game.GameState();
  switch (GetParam()) {
    case Ending::WindowManagerClose:
      ASSERT_TRUE(game.RunOnDisplay({WMCTRL_PROGRAM, "-c", "Quorvel"}));
      break;
    case Ending::Terminate:
      game.Signal(SIGTERM);
      break;
    case Ending::AnotherClientDestroys:
      ASSERT_TRUE(game.RunOnDisplay(
          {XDOTOOL_PROGRAM, "search", "--class", "quorvel", "windowclose", "%@"}));
      break;
    case Ending::AnotherClientDestroysUnmapped:
      ASSERT_TRUE(game.RunOnDisplay({XDOTOOL_PROGRAM, "search", "--class", "quorvel", "windowunmap",
                                     "--sync", "%@", "windowclose", "%@"}));
      break;
  }
  const std::optional<ExitStatus> status = game.WaitForExit(kDeadline);
  ASSERT_TRUE(status) << "the game is still running";
  EXPECT_TRUE(status->Exited()) << status->Describe();
  EXPECT_EQ(status->Code(), 0) << status->Describe();
}

INSTANTIATE_TEST_SUITE_P(Endings, Ends,
                         ::testing::Values(Ending::WindowManagerClose, Ending::Terminate,
                                           Ending::AnotherClientDestroys,
                                           Ending::AnotherClientDestroysUnmapped),
                         [](const ::testing::TestParamInfo<Ending>& param) {
                           switch (param.param) {
                             case Ending::WindowManagerClose:
                               return "WindowManagerClose";
                             case Ending::Terminate:
                               return "Terminate";
                             case Ending::AnotherClientDestroys:
                               return "AnotherClientDestroys";
                             case Ending::AnotherClientDestroysUnmapped:
                               return "AnotherClientDestroysUnmapped";
                           }
                           return "Unknown";
                         });

}  // namespace
}  // namespace quorvel::e2e
