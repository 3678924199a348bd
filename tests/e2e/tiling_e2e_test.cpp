#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/bands.h"
#include "tests/e2e/places.h"
#include "tests/e2e/running_game.h"
#include "tests/e2e/shown_game.h"
#include "tests/e2e/weston.h"

// The game under a tiling window manager that no rule of the player's tells
// anything about it: i3 with nothing configured but its font.

namespace quorvel::e2e {
namespace {

constexpr Rect kScreen{0, 0, 1280, 1024};

class UnderI3 : public ::testing::Test {
 protected:
  UnderI3() { std::ofstream(Config()) << "font pango:monospace 8\n"; }

  // i3 keeps its socket and error log in its runtime folder: the test's own.
  GameSetup WithI3() const {
    return GameSetup{.prepare = [config = Config().string(),
                                 runtime = scratch_.Path().string()](RunningGame& game) {
      std::vector<std::string> environment =
          EnvironmentWith(CurrentEnvironment(), "DISPLAY", game.X().DisplayName());
      game.StartBeside(ChildProcess::Options{
          .argv = {I3_PROGRAM, "-c", config},
          .environment = EnvironmentWith(std::move(environment), "XDG_RUNTIME_DIR", runtime),
          .output = ChildProcess::Output::Discard});
      if (!game.X().AwaitWindowManager(kStartDeadline))
        throw std::runtime_error("i3 did not take the display");
    }};
  }

 private:
  std::filesystem::path Config() const { return scratch_.Path() / "i3.conf"; }
  const RuntimeDirectory scratch_;
};

// Aqua only inside the stored client area: not tiled to the screen, not
// shifted, not grown. (i3 draws its empty workspace black, and no bar runs.)
bool OnlyAtTheStoredPlace(const RunningGame& game, const Pixels& client) {
  if (!Shown(client))
    return false;
  const Pixels screen = game.Grab(kScreen);
  return screen.Count(kScreen, clAqua) == screen.Count(kClientArea, clAqua);
}

TEST_F(UnderI3, TheWindowFloatsAtItsStoredPlaceAndSizeAndPlays) {
  RunningGame game(WithI3());
  const Awaited floating = game.AwaitClient(
      [&](const Pixels& client) { return OnlyAtTheStoredPlace(game, client); }, kStartDeadline);
  SaveLastSeenOnFailure(game);
  ASSERT_TRUE(floating.met) << "not floating at 136, 186 with 688 x 446; " << game.GameState()
                            << "; aqua on the screen: " << game.Grab(kScreen).Count(kScreen, clAqua)
                            << " pixels";

  // i3 gave it the pointer's focus as any floating window: the game is played there.
  game.MoveTo(kHazard);
  EXPECT_TRUE(game.AwaitClient(ShowsLostLayout).met) << "no loss; " << game.GameState();
  game.ClickAt(kOnCloseMark);
  const std::optional<ExitStatus> status = game.WaitForExit(kDeadline);
  ASSERT_TRUE(status) << "the close mark did not end the game";
  EXPECT_TRUE(status->Exited() && status->Code() == 0) << status->Describe();
}

}  // namespace
}  // namespace quorvel::e2e
