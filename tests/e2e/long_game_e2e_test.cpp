#include <gtest/gtest.h>

#include <optional>

#include "tests/e2e/bands.h"
#include "tests/e2e/fast_clock.h"
#include "tests/e2e/long_game.h"
#include "tests/e2e/running_game.h"
#include "tests/e2e/shown_game.h"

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

}  // namespace
}  // namespace quorvel::e2e
