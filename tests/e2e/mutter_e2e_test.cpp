#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/bands.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/places.h"
#include "tests/e2e/running_game.h"
#include "tests/e2e/weston.h"

// The game under GNOME's compositor: mutter nested on the test's Xvfb, as a
// Wayland compositor only (no Xwayland), its one output an X window at the
// server's corner. mutter is strict where weston and sway are lenient, and says
// so in its log before it ends a client for it.

namespace quorvel::e2e {
namespace {

constexpr Rect kOutput{0, 0, 1024, 768};
constexpr Point kOnBottomBand{400, 420};  // below the field wherever it is during play

// What mutter writes of a client that breaks the protocol's rules: the objects
// it names, its warning that such a client will be ended, libwayland's word
// when it ends one.
std::vector<std::string> ClientFaults(const std::filesystem::path& log) {
  std::ifstream in(log);
  std::vector<std::string> faults;
  for (std::string line; std::getline(in, line);) {
    for (const char* sign : {"xdg_surface@", "xdg_toplevel@", "wl_surface@", "client termination",
                             "error in client communication", "Invalid window geometry"}) {
      if (line.find(sign) != std::string::npos) {
        faults.push_back(line);
        break;
      }
    }
  }
  return faults;
}

class UnderMutter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        game_.LocateClientArea(kOutput, [](const Pixels& shot) { return FindClient(shot, 1); }))
        << "no window of 688 x 446 in mutter's output; " << game_.GameState();
  }

  GameSetup MutterSetup() {
    return {
        .prepare = [this](RunningGame& game) { StartMutter(game); },
        .environment = [this](const XSession&) { return WestonGameEnvironment(runtime_, socket_); },
        .clientArea = {},
        .parking = {kOutput.w + 100, kOutput.h + 60},
    };
  }

  // A session bus of its own, which mutter needs, then mutter on it. Everything
  // either writes stays in the runtime directory.
  void StartMutter(RunningGame& game) {
    const std::filesystem::path bus = runtime_.Path() / "bus";
    ChildProcess& daemon = game.StartBeside({
        .argv = {DBUS_DAEMON_PROGRAM, "--session", "--nofork", "--nopidfile",
                 "--address=unix:path=" + bus.string()},
        .environment = CurrentEnvironment(),
        .output = ChildProcess::Output::Discard,
    });
    Await([&] { return std::filesystem::exists(bus); }, daemon, "the session bus");

    std::vector<std::string> environment =
        EnvironmentWith(CurrentEnvironment(), "DISPLAY", game.X().DisplayName());
    for (const char* name : {"XDG_RUNTIME_DIR", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                             "XDG_CACHE_HOME", "XDG_STATE_HOME"})
      environment = EnvironmentWith(std::move(environment), name, runtime_.Path().string());
    environment = EnvironmentWith(std::move(environment), "DBUS_SESSION_BUS_ADDRESS",
                                  "unix:path=" + bus.string());
    environment = EnvironmentWith(std::move(environment), "GSETTINGS_BACKEND", "memory");
    environment = EnvironmentWith(std::move(environment), "MUTTER_DEBUG_DUMMY_MODE_SPECS",
                                  std::to_string(kOutput.w) + "x" + std::to_string(kOutput.h));
    ChildProcess& mutter = game.StartBeside({
        .argv = {MUTTER_PROGRAM, "--nested", "--wayland", "--no-x11",
                 "--wayland-display=" + socket_},
        .environment = environment,
        .output = ChildProcess::Output::ToFile,
        .outputFile = log_.string(),
    });
    Await([&] { return std::filesystem::exists(runtime_.Path() / socket_); }, mutter,
          "mutter's socket");
  }

  static void Await(const std::function<bool()>& ready, ChildProcess& process,
                    const std::string& what) {
    const auto until = SteadyClock::now() + kStartDeadline;
    while (!ready()) {
      if (process.Poll() || SteadyClock::now() > until)
        throw std::runtime_error(what + " did not come up");
      std::this_thread::sleep_for(milliseconds{20});
    }
  }

  std::string Faults() const {
    std::ostringstream told;
    for (const std::string& line : ClientFaults(log_))
      told << "\n  " << line;
    return told.str();
  }

  RuntimeDirectory runtime_;
  const std::string socket_ = "quorvel-mutter-" + std::to_string(getpid());
  const std::filesystem::path log_ = runtime_.Path() / "mutter.log";
  RunningGame game_{MutterSetup()};
};

TEST_F(UnderMutter, TheWindowShowsAtItsSizeAndPlaysAndMutterFindsNoFaultInIt) {
  const Rect& client = game_.ClientArea();
  EXPECT_EQ(client.w, 688);
  EXPECT_EQ(client.h, kClientHeight);
  ASSERT_TRUE(game_.AwaitClient(Shown).met) << game_.GameState();
  game_.MoveTo(kOnBottomBand);
  ASSERT_TRUE(game_.AwaitClient(ShowsLostLayout).met) << "no loss; " << game_.GameState();
  game_.ClickAt(kOnCloseMark);
  const std::optional<ExitStatus> status = game_.WaitForExit(kDeadline);
  ASSERT_TRUE(status) << "the close mark did not end the game";
  EXPECT_TRUE(status->Exited() && status->Code() == 0) << status->Describe();
  // The window showed, so mutter had taken every commit up to the first
  // frame's, where such faults come; and the game played on to its end.
  EXPECT_EQ(Faults(), "") << "mutter warned of the game's requests";
}

}  // namespace
}  // namespace quorvel::e2e
