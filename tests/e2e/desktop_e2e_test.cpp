#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/bands.h"
#include "tests/e2e/places.h"
#include "tests/e2e/running_game.h"
#include "tests/e2e/shown_game.h"
#include "tests/e2e/text_match.h"

namespace quorvel::e2e {
namespace {

Point Scaled(Point p, int factor) {
  return {p.x * factor, p.y * factor};
}

// Whether every pixel of the ring around the client area that the screen holds
// still shows what the root window showed before the game started.
bool OutsideUnchanged(RunningGame& game) {
  const Rect ring = game.AroundClient();
  const Pixels now = game.Grab(ring);
  const Rect& client = game.ClientArea();
  for (int y = 0; y < ring.h; ++y) {
    for (int x = 0; x < ring.w; ++x) {
      const bool inside = ring.x + x >= client.x && ring.x + x < client.Right() &&
                          ring.y + y >= client.y && ring.y + y < client.Bottom();
      if (!inside && now.At(x, y) != game.RootAround().At(x, y))
        return false;
    }
  }
  return true;
}

// The stored layout or one of play, with the field's runs at column 300.
bool ShowsALayout(const Pixels& client) {
  return ShowsStoredLayout(client) || PlayPosition(client).has_value();
}

::testing::AssertionResult EndsWithStatusZero(RunningGame& game) {
  const std::optional<ExitStatus> status = game.WaitForExit(kDeadline);
  if (!status)
    return ::testing::AssertionFailure() << "the game is still running";
  if (!status->Exited() || status->Code() != 0)
    return ::testing::AssertionFailure() << status->Describe();
  return ::testing::AssertionSuccess();
}

struct PlaceCase {
  const char* name;
  XSession::Options screen;
  std::vector<std::vector<std::string>> clients;  // run on the server before the game
  std::vector<long> workArea;                     // _NET_WORKAREA, when a manager would set one
  Rect client;
  std::vector<long> currentDesktop = {};  // _NET_CURRENT_DESKTOP, when set
};

std::ostream& operator<<(std::ostream& os, const PlaceCase& c) {
  return os << c.name;
}

class WindowPlace : public ::testing::TestWithParam<PlaceCase> {
 protected:
  static GameSetup SetupFor(const PlaceCase& c) {
    return {.screen = c.screen,
            .prepare =
                [clients = c.clients, workArea = c.workArea,
                 current = c.currentDesktop](RunningGame& game) {
                  for (const std::vector<std::string>& argv : clients)
                    game.X().RunClient(argv);
                  if (!workArea.empty())
                    game.X().SetRootCardinals("_NET_WORKAREA", workArea);
                  if (!current.empty())
                    game.X().SetRootCardinals("_NET_CURRENT_DESKTOP", current);
                },
            .environment = {},
            .clientArea = c.client};
  }

  RunningGame game_{SetupFor(GetParam())};
};

// The window shows whole at its place, nothing outside it changed, and "X",
// reachable there, ends the game.
TEST_P(WindowPlace, TheWindowLiesWhollyOnTheScreenAtItsPlaceAndXEndsTheGame) {
  const Awaited shown = game_.AwaitClient(Shown, kStartDeadline);
  ASSERT_TRUE(shown.met) << "the window never showed at " << game_.ClientArea() << "; "
                         << game_.GameState();
  EXPECT_TRUE(ShowsALayout(shown.shot)) << Describe(shown.shot.Column(300, 0, kClientHeight - 1));
  EXPECT_TRUE(OutsideUnchanged(game_)) << "pixels outside " << game_.ClientArea() << " changed";

  game_.MoveTo(kHazard);
  ASSERT_TRUE(game_.AwaitClient(ShowsLostLayout).met) << game_.GameState();
  game_.ClickAt(kOnCloseMark);
  EXPECT_TRUE(EndsWithStatusZero(game_));
}

const std::vector<std::string> kLeftMonitor{XRANDR_PROGRAM, "--setmonitor", "left",
                                            "1024/271x768/203+0+0", "none"};
// The star makes it the primary monitor.
const std::vector<std::string> kRightPrimary{XRANDR_PROGRAM, "--setmonitor", "*right",
                                             "1280/339x1024/271+1024+0", "none"};

// Left behind by a monitor that was unplugged, say: nowhere on the screen.
const std::vector<std::string> kFarOffPrimary{XRANDR_PROGRAM, "--setmonitor", "*far",
                                              "800/211x600/158+5000+5000", "none"};

// A monitor of one pixel in the screen's corner, as any client may define one.
const std::vector<std::string> kTinyCornerPrimary{XRANDR_PROGRAM, "--setmonitor", "*tiny",
                                                  "1/1x1/1+1900+1000", "none"};

INSTANTIATE_TEST_SUITE_P(Screens, WindowPlace,
                         ::testing::Values(PlaceCase{"OneMonitor1024x768KeepsTheStoredPlace",
                                                     {.width = 1024, .height = 768},
                                                     {},
                                                     {},
                                                     {136, 186, 688, 446}},
                                           PlaceCase{"OneMonitor800x600MovesTheLeastToFit",
                                                     {.width = 800, .height = 600},
                                                     {},
                                                     {},
                                                     {112, 154, 688, 446}},
                                           PlaceCase{"APanelAlongTheBottomOf800x600PushesItUp",
                                                     {.width = 800, .height = 600},
                                                     {},
                                                     {0, 0, 800, 560},
                                                     {112, 114, 688, 446}},
                                           PlaceCase{"TwoMonitorsThePrimaryOnTheRight",
                                                     {.width = 2304, .height = 1024},
                                                     {kLeftMonitor, kRightPrimary},
                                                     {},
                                                     {1024 + 136, 186, 688, 446}},
                                           PlaceCase{"ACurrentDesktopOfAllOnesTakesTheFirstArea",
                                                     {.width = 800, .height = 600},
                                                     {},
                                                     {0, 0, 800, 560},
                                                     {112, 114, 688, 446},
                                                     {4294967295}},
                                           PlaceCase{"APrimaryMonitorOffTheScreenIsIgnored",
                                                     {.width = 1024, .height = 768},
                                                     {kFarOffPrimary},
                                                     {5000, 5000, 800, 560},
                                                     {136, 186, 688, 446}},
                                           PlaceCase{"AStaleWorkAreaOffTheScreenIsIgnored",
                                                     {.width = 800, .height = 600},
                                                     {},
                                                     {5000, 5000, 800, 560, 0, 0, 800, 560},
                                                     {112, 154, 688, 446},
                                                     {0}},
                                           PlaceCase{"AOnePixelPrimaryInTheCornerKeepsItOnScreen",
                                                     {.width = 1920, .height = 1080},
                                                     {kTinyCornerPrimary},
                                                     {},
                                                     {1920 - 688, 1080 - 446, 688, 446}},
                                           PlaceCase{"AWorkAreaPastTheCornerKeepsTheStoredPlace",
                                                     {.width = 1920, .height = 1080},
                                                     {},
                                                     {1800, 1000, 5000, 5000},
                                                     {136, 186, 688, 446}}));

// Whether the doubled grab is the form's pixels, each a 2 x 2 block, down the
// edge columns the layouts are read at (clear of every label and the banner).
bool BlocksDoubled(const Pixels& doubled) {
  for (const int x : {4, 686}) {
    for (int y = 0; y < doubled.Height(); ++y) {
      const TColor form = doubled.At(2 * x, y - y % 2);
      if (doubled.At(2 * x + 1, y) != form || doubled.At(2 * x, y) != form)
        return false;
    }
  }
  return true;
}

std::vector<Run> Doubled(std::vector<Run> runs) {
  for (Run& run : runs) {
    run.first *= 2;
    run.last = 2 * run.last + 1;
  }
  return runs;
}

constexpr int kFactor = 2;
constexpr Rect kDoubledClient{272, 372, 1376, 892};
const TFont kBannerFont{"Times New Roman", 72, Charset::Cyrillic, clRed};

// A screen of 192 dots per inch whose desktop says so in Xft.dpi, as xrdb
// merges it.
class HighDpiWindow : public ::testing::Test {
 protected:
  static GameSetup HighDpiSetup() {
    return {.screen = {.width = 2560, .height = 1600, .dpi = 192},
            .prepare =
                [](RunningGame& game) {
                  game.X().RunClient({XRDB_PROGRAM, "-nocpp", "-merge"}, "Xft.dpi: 192\n");
                },
            .environment = {},
            .clientArea = kDoubledClient};
  }

  // The doubled grab read as the form's pixels, once it shows 2 x 2 blocks.
  Awaited AwaitForm(const std::function<bool(const Pixels&)>& accept,
                    milliseconds deadline = kDeadline) {
    Awaited awaited = game_.AwaitClient(
        [&](const Pixels& shot) {
          return BlocksDoubled(shot) && accept(Downsampled(shot, kFactor));
        },
        deadline);
    return awaited;
  }

  void TearDown() override { SaveLastSeenOnFailure(game_); }

  RunningGame game_{HighDpiSetup()};
  TextRenderer text_;
};

TEST_F(HighDpiWindow, HasTheDoubledSizePlaceAndLayout) {
  const Awaited shown = AwaitForm(Shown, kStartDeadline);
  ASSERT_TRUE(shown.met) << "no doubled window at " << kDoubledClient << "; " << game_.GameState();
  EXPECT_TRUE(OutsideUnchanged(game_)) << "pixels outside " << kDoubledClient << " changed";
  const Pixels form = Downsampled(shown.shot, kFactor);
  const std::vector<e2e::Run> column = shown.shot.Column(600, 0, 2 * kClientHeight - 1);
  if (ShowsStoredLayout(form)) {
    EXPECT_EQ(column, Doubled(StoredColumn())) << Describe(column);
  } else {
    const std::optional<int> position = PlayPosition(form);
    ASSERT_TRUE(position) << Describe(column);
    EXPECT_EQ(column, Doubled(PlayColumn(*position))) << Describe(column);
  }
  // The field moves on, still doubled.
  const std::optional<int> first = PlayPosition(form);
  const Awaited moved = AwaitForm([&](const Pixels& f) {
    const std::optional<int> now = PlayPosition(f);
    return now && now != first;
  });
  ASSERT_TRUE(moved.met) << game_.GameState();
  const int position = *PlayPosition(Downsampled(moved.shot, kFactor));
  EXPECT_EQ(moved.shot.Column(600, 0, 2 * kClientHeight - 1), Doubled(PlayColumn(position)));
}

TEST_F(HighDpiWindow, TheDoubledBackgroundLosesWithCrispTextAndTheDoubledXEndsTheGame) {
  ASSERT_TRUE(AwaitForm(Shown, kStartDeadline).met) << game_.GameState();
  // Column 5 of the doubled window is form column 2: a movement there loses.
  game_.MoveTo({5, 401});
  // The banner as the game's renderer draws it at twice the pixel size, not the
  // single-size banner enlarged: judged once the lost layout shows and the banner
  // matches one of the two clearly, as a frame may show the layout before the
  // banner is drawn whole.
  const Pixels crisp = RenderLabel(text_, "ПРОИГРАЛ", kBannerFont, clAqua, kFactor);
  const Pixels enlarged = Enlarged(RenderLabel(text_, "ПРОИГРАЛ", kBannerFont, clAqua), kFactor);
  std::string why;
  std::optional<std::string> best;
  const Awaited lost = game_.AwaitClient([&](const Pixels& shot) {
    if (!BlocksDoubled(shot) || !ShowsLostLayout(Downsampled(shot, kFactor)))
      return false;
    best = ClearBest(
        Rank(shot, Scaled(kBanner, kFactor), {{"crisp", crisp}, {"enlarged", enlarged}}, clAqua),
        &why);
    return best.has_value();
  });
  ASSERT_TRUE(lost.met) << "no lost layout with a clear banner; " << why << "; "
                        << game_.GameState();
  EXPECT_EQ(*best, "crisp") << why;

  game_.ClickAt(Scaled(kOnCloseMark, kFactor));
  EXPECT_TRUE(EndsWithStatusZero(game_));
}

// Without any display the game says so in one line of its own and nothing else.
TEST(NoDisplay, TheGameSaysSoInOneLineAlone) {
  const std::filesystem::path output =
      std::filesystem::temp_directory_path() /
      ("quorvel-no-display-" + std::to_string(::getpid()) + ".txt");
  std::vector<std::string> environment = CurrentEnvironment();
  for (const char* name :
       {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"})
    environment = EnvironmentWithout(std::move(environment), name);
  ChildProcess game(ChildProcess::Options{.argv = {QUORVEL_GAME},
                                          .environment = environment,
                                          .output = ChildProcess::Output::ToFile,
                                          .outputFile = output.string()});
  const std::optional<ExitStatus> status = game.WaitForExit(kDeadline);
  std::ifstream file(output);
  const std::string said((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::filesystem::remove(output);
  ASSERT_TRUE(status) << "the game is still running";
  EXPECT_TRUE(status->Exited() && status->Code() == 1) << status->Describe();
  EXPECT_EQ(said, "quorvel: no display to show the window on\n");
}

}  // namespace
}  // namespace quorvel::e2e
