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
// server's corner, at scale 1 and 2. mutter is strict where weston and sway
// are lenient, and says so in its log before it ends a client for it.

namespace quorvel::e2e {
namespace {

constexpr Point kOnBottomBand{400, 420};  // below the field wherever it is during play

Point Scaled(Point p, int factor) {
  return {p.x * factor, p.y * factor};
}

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

// The parameter is the output's scale.
class UnderMutter : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.LocateClientArea(
        output_, [this](const Pixels& shot) { return FindClient(shot, scale_); }))
        << "no window of 688 x 446 in mutter's output; " << game_.GameState();
  }

  GameSetup MutterSetup() {
    return {
        .screen = {.width = 1280 * scale_, .height = 1024 * scale_},
        .prepare = [this](RunningGame& game) { StartMutter(game); },
        .environment = [this](const XSession&) { return WestonGameEnvironment(runtime_, socket_); },
        .clientArea = {},
        .parking = {output_.w + 100, output_.h + 60},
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
                                  std::to_string(output_.w) + "x" + std::to_string(output_.h));
    environment = EnvironmentWith(std::move(environment), "MUTTER_DEBUG_DUMMY_MONITOR_SCALES",
                                  std::to_string(scale_));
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

  const int scale_ = GetParam();
  // In pixels: 1024 x 768 in the output's own coordinates.
  const Rect output_{0, 0, 1024 * scale_, 768 * scale_};
  RuntimeDirectory runtime_;
  const std::string socket_ = "quorvel-mutter-" + std::to_string(getpid());
  const std::filesystem::path log_ = runtime_.Path() / "mutter.log";
  RunningGame game_{MutterSetup()};
};

TEST_P(UnderMutter, TheWindowShowsAtItsSizeAndPlaysAndMutterFindsNoFaultInIt) {
  const Rect& client = game_.ClientArea();
  EXPECT_EQ(client.w, 688 * scale_);
  EXPECT_EQ(client.h, kClientHeight * scale_);
  const auto form = [this](bool (*accept)(const Pixels&)) {
    return [this, accept](const Pixels& shot) { return accept(Downsampled(shot, scale_)); };
  };
  ASSERT_TRUE(game_.AwaitClient(form(Shown)).met) << game_.GameState();
  game_.MoveTo(Scaled(kOnBottomBand, scale_));
  ASSERT_TRUE(game_.AwaitClient(form(ShowsLostLayout)).met) << "no loss; " << game_.GameState();
  game_.ClickAt(Scaled(kOnCloseMark, scale_));
  const std::optional<ExitStatus> status = game_.WaitForExit(kDeadline);
  ASSERT_TRUE(status) << "the close mark did not end the game";
  EXPECT_TRUE(status->Exited() && status->Code() == 0) << status->Describe();
  // The window showed, so mutter had taken every commit up to the first
  // frame's, where such faults come; and the game played on to its end.
  EXPECT_EQ(Faults(), "") << "mutter warned of the game's requests";
}

INSTANTIATE_TEST_SUITE_P(OutputScale, UnderMutter, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return "Scale" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace quorvel::e2e
