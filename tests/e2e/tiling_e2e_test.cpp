#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/bands.h"
#include "tests/e2e/hostile_env.h"
#include "tests/e2e/places.h"
#include "tests/e2e/running_game.h"
#include "tests/e2e/shown_game.h"
#include "tests/e2e/weston.h"

// The game under a tiling window manager that no rule of the player's tells
// anything about it: i3 with nothing configured but its font.

namespace quorvel::e2e {
namespace {

constexpr Rect kScreen{0, 0, 1280, 1024};

// The game's window as i3 holds it: floating or tiled, and its place and size.
struct I3Window {
  bool floating = false;
  Rect rect;
};

std::ostream& operator<<(std::ostream& out, const I3Window& window) {
  return out << (window.floating ? "floating" : "tiled") << " at " << window.rect;
}

// The game's window in the tree i3 tells (i3-msg -t get_tree); none while i3
// does not manage it. A window's node names its rectangle before its class and
// whether it floats after it, and a window's node has no children of its own.
std::optional<I3Window> GameInTree(const std::string& tree) {
  const std::size_t game = tree.find(R"("class":"quorvel")");
  if (game == std::string::npos)
    return std::nullopt;
  const std::size_t rect = tree.rfind(R"(,"rect":{)", game);
  const std::size_t floating = tree.find(R"("floating":")", game);
  if (rect == std::string::npos || floating == std::string::npos)
    return std::nullopt;
  static const std::regex kRect(
      R"re(^,"rect":\{"x":(-?\d+),"y":(-?\d+),"width":(\d+),"height":(\d+)\})re");
  std::smatch m;
  const std::string from = tree.substr(rect, 80);
  if (!std::regex_search(from, m, kRect))
    return std::nullopt;
  I3Window window;
  window.rect = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
  // "auto_on" or "user_on"; a tiled window's is "auto_off" or "user_off".
  window.floating = tree.compare(floating + 12, 8, R"(auto_on")") == 0 ||
                    tree.compare(floating + 12, 8, R"(user_on")") == 0;
  return window;
}

class UnderI3 : public ::testing::Test {
 protected:
  UnderI3() { std::ofstream(Config()) << "font pango:monospace 8\n"; }

  // What i3 says of the game's window now.
  std::optional<I3Window> AsI3HoldsIt(RunningGame& game) const {
    const std::filesystem::path out = scratch_.Path() / "tree.json";
    ChildProcess client(ChildProcess::Options{
        .argv = {I3_MSG_PROGRAM, "-t", "get_tree"},
        .environment = EnvironmentWith(CurrentEnvironment(), "DISPLAY", game.X().DisplayName()),
        .stdoutPath = out.string()});
    client.WaitForExit(kDeadline);
    const std::string tree = ReadFile(out);
    std::filesystem::remove(out);
    return GameInTree(tree);
  }

  // Polls i3's tree until it holds the game's window floating at `place`; what it
  // last said.
  std::optional<I3Window> AwaitFloatingAt(RunningGame& game, const Rect& place) const {
    const auto until = SteadyClock::now() + kStartDeadline;
    for (;;) {
      const std::optional<I3Window> window = AsI3HoldsIt(game);
      if ((window && window->floating && window->rect == place) || SteadyClock::now() > until)
        return window;
      std::this_thread::sleep_for(milliseconds{50});
    }
  }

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

// i3 decides where the window goes, the game what it draws: first i3's tree
// must hold it floating at the stored place, then the screen must show it there.
TEST_F(UnderI3, TheWindowFloatsAtItsStoredPlaceAndSizeAndPlays) {
  RunningGame game(WithI3());
  const std::optional<I3Window> held = AwaitFloatingAt(game, kClientArea);
  SaveLastSeenOnFailure(game);
  ASSERT_TRUE(held && held->floating && held->rect == kClientArea)
      << "i3 does not hold the window floating at " << kClientArea << ": "
      << (held ? (std::ostringstream() << *held).str() : "it manages no window of the game") << "; "
      << game.GameState();
  const Awaited drawn = game.AwaitClient(
      [&](const Pixels& client) { return OnlyAtTheStoredPlace(game, client); }, kDeadline);
  ASSERT_TRUE(drawn.met) << "floating at the stored place, but the screen does not show it there; "
                         << game.GameState()
                         << "; aqua on the screen: " << game.Grab(kScreen).Count(kScreen, clAqua)
                         << " pixels";

  // i3 gave it the pointer's focus as any floating window: the game is played there.
  EXPECT_TRUE(LosesThenXEndsTheGame(game, kHazard));
}

}  // namespace
}  // namespace quorvel::e2e
