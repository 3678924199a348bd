#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/bands.h"
#include "tests/e2e/banner_flicker.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/drag_out.h"
#include "tests/e2e/expected_frame.h"
#include "tests/e2e/fast_clock.h"
#include "tests/e2e/game_processes.h"
#include "tests/e2e/hostile_env.h"
#include "tests/e2e/long_game.h"
#include "tests/e2e/places.h"
#include "tests/e2e/resting_loss.h"
#include "tests/e2e/running_game.h"
#include "tests/e2e/shown_game.h"
#include "tests/e2e/text_match.h"
#include "tests/e2e/weston.h"
#include "tests/e2e/x_session.h"

namespace quorvel::e2e {
namespace {

// Weston's output in its own coordinates; at scale s its X window, at the
// server's top-left corner, is s times as large.
constexpr int kOutputWidth = 1000;
constexpr int kOutputHeight = 740;
constexpr milliseconds kBeforeSecondTick{390};

// Weston draws its pointer into its output, below and right of the pointer's
// position: these points keep it clear of the columns the layouts are read at
// (4, 50, 300, 686) and of the rows that are aqua in every layout.
constexpr Point kOnBottomBand{400, 420};  // below the field wherever it is during play
constexpr Point kOnField{70, 200};        // in the lost layout, left of the banner
constexpr Rect kWholeClient{0, 0, 688, kClientHeight};
const TFont kBannerFont{"Times New Roman", 72, Charset::Cyrillic, clRed};

Point Scaled(Point p, int factor) {
  return {p.x * factor, p.y * factor};
}

// The game on SDL's Wayland driver under weston, nested on the test's own Xvfb
// with its X11 back end: the pointer is moved over weston's X window, and the
// window's pixels are read from it. At output scale 2 the window is drawn at
// twice the pixels, and the pointer still works in the form's own.
class WaylandWindow : public ::testing::TestWithParam<int> {
 protected:
  WaylandWindow() = default;
  // The game started by `command` in place of the game as built.
  explicit WaylandWindow(std::vector<std::string> command) : command_(std::move(command)) {}

  void SetUp() override {
    ASSERT_TRUE(Locate()) << "no game window in weston's output; " << game_.GameState();
    located_ = AwaitForm([](const Pixels&) { return true; });
    // Where the window first shows need not be where it stays: on a busy machine
    // the compositor has been seen to place it anew once the game drew at the
    // output's scale. It has settled once two different frames of the game were
    // seen at one place.
    std::optional<std::uint64_t> first;
    const Awaited settled = AwaitForm([&](const Pixels& shot) {
      if (!first)
        first = Digest(shot);
      return Digest(shot) != *first;
    });
    ASSERT_TRUE(settled.met) << "the game's window never settled; " << game_.GameState();
  }

  bool Locate() {
    const Rect output{0, 0, kOutputWidth * scale_, kOutputHeight * scale_};
    return game_.LocateClientArea(output,
                                  [this](const Pixels& shot) { return FindClient(shot, scale_); });
  }

  // Whether `shot`, at the output's scale, is the game's: its left column shows
  // only the bands and the field. Not so once the window moved away from it.
  bool InPlace(const Pixels& shot) const {
    for (int y = 0; y < shot.Height(); ++y) {
      const TColor c = shot.At(4 * scale_, y);
      if (c != clAqua && c != clBlack)
        return false;
    }
    return true;
  }

  // Waits for the client area, read as the form's own pixels, to show what `accept`
  // takes; where the window is no longer where it was found, it is found again.
  Awaited AwaitForm(const std::function<bool(const Pixels&)>& accept) {
    Awaited awaited = game_.AwaitClient([&](const Pixels& shot) {
      if (!InPlace(shot)) {
        Locate();
        return false;
      }
      return accept(Downsampled(shot, scale_));
    });
    awaited.shot = Downsampled(awaited.shot, scale_);
    return awaited;
  }
  void MoveTo(Point form) { game_.MoveTo(Scaled(form, scale_)); }
  void ClickAt(Point form) { game_.ClickAt(Scaled(form, scale_)); }

  // On failure the game's protocol log stays, to be looked at.
  void TearDown() override { nested_.KeepLogIf(HasFailure()); }

  GameSetup WestonSetup() {
    return {
        .screen = {.width = 1280 * scale_, .height = 1024 * scale_},
        .prepare = [this](RunningGame& game) { StartWeston(game); },
        // The protocol as the game speaks it, to read its app id and title from.
        .environment = [this](const XSession&) { return nested_.GameEnvironment(); },
        .clientArea = {},
        .parking = Parking(),
        .command = command_,
        .gameOutput = nested_.LogPath().string(),
    };
  }

  void StartWeston(RunningGame& game) {
    weston_ = &nested_.Start(
        game, "",
        {"--width=" + std::to_string(kOutputWidth), "--height=" + std::to_string(kOutputHeight),
         "--scale=" + std::to_string(scale_)});
  }

  std::string Log() const { return nested_.Log(); }

  // Outside the output: weston takes no pointer events from a pointer that was
  // already inside its X window when the window appeared.
  Point Parking() const { return {kOutputWidth * scale_ + 100, kOutputHeight * scale_ + 60}; }

  ::testing::AssertionResult Lose(Point at) {
    MoveTo(at);
    const Awaited lost = AwaitForm(ShowsLostLayout);
    if (lost.met)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "no lost layout; column 4: " << Describe(lost.shot.Column(4, 0, kClientHeight - 1))
           << "; " << game_.GameState();
  }

  const int scale_ = GetParam();
  const std::vector<std::string> command_ = {};
  GameWeston nested_{"wayland"};
  ChildProcess* weston_ = nullptr;  // the game's companion, started before the game
  RunningGame game_{WestonSetup()};
  Awaited located_;
  TextRenderer text_;
};

TEST_P(WaylandWindow, AppearsWithTheStoredLayoutItsAppIdAndTitleAndTheFieldMoves) {
  const Pixels& first = located_.shot;
  if (located_.at - game_.StartedAt() < kBeforeSecondTick)
    EXPECT_TRUE(ShowsStoredLayout(first)) << Describe(first.Column(300, 0, kClientHeight - 1));
  else
    EXPECT_TRUE(ShowsStoredLayout(first) || PlayPosition(first))
        << Describe(first.Column(300, 0, kClientHeight - 1));

  std::vector<int> seen;
  const Awaited moved = AwaitForm([&](const Pixels& shot) {
    const std::optional<int> position = PlayPosition(shot);
    if (position && (seen.empty() || seen.back() != *position))
      seen.push_back(*position);
    return seen.size() >= 3;
  });
  EXPECT_TRUE(moved.met) << "the field did not move three times; " << game_.GameState();

  const std::string log = Log();
  // The desktop entry's id, by which desktops find the window's name and icon.
  EXPECT_NE(log.find(".set_app_id(\"" QUORVEL_APP_ID "\")"), std::string::npos)
      << "no app id " QUORVEL_APP_ID;
  EXPECT_NE(log.find(".set_title(\"Quorvel\")"), std::string::npos) << "no title Quorvel";
}

TEST_P(WaylandWindow, AMovementOverABandLosesAndAClickOnTheFieldRestarts) {
  ASSERT_TRUE(AwaitForm([](const Pixels& shot) { return PlayPosition(shot).has_value(); }).met)
      << game_.GameState();
  ASSERT_TRUE(Lose(kOnBottomBand));
  // The banner as the game's renderer draws it at the output's scale; at 2 not
  // the single-size one enlarged, as the compositor would scale it. Judged on the
  // first frame where one of them matches clearly: the lost layout may show
  // before the banner is drawn whole.
  std::vector<Candidate> banners{
      {"drawn at the scale", RenderLabel(text_, "ПРОИГРАЛ", kBannerFont, clAqua, scale_)}};
  if (scale_ > 1)
    banners.push_back(
        {"enlarged", Enlarged(RenderLabel(text_, "ПРОИГРАЛ", kBannerFont, clAqua), scale_)});
  std::string why;
  std::optional<std::string> best;
  const Awaited banner = game_.AwaitClient([&](const Pixels& shot) {
    best = ClearBest(Rank(shot, Scaled(kBanner, scale_), banners, clAqua), &why);
    return best.has_value();
  });
  ASSERT_TRUE(banner.met) << "no clear banner; " << why << "; " << game_.GameState();
  EXPECT_EQ(*best, "drawn at the scale") << why;

  ClickAt(kOnField);
  // Onto a row the field covers in every layout: a pointer left resting where the
  // field then jumps away would lose again at once.
  MoveTo({kOnField.x, 145});
  const Awaited restarted =
      AwaitForm([](const Pixels& shot) { return shot.Count(kWholeClient, clRed) == 0; });
  EXPECT_TRUE(restarted.met) << "the banner stayed; " << game_.GameState();
  // Playing again: the field leaves the lost layout's place.
  const Awaited playing = AwaitForm([](const Pixels& shot) {
    const std::optional<int> position = PlayPosition(shot);
    return position && *position != kLostPosition;
  });
  EXPECT_TRUE(playing.met) << "the field did not move after the restart";
}

// As on X11 (routing_e2e_test.cpp): after the growth, a pointer resting between
// the banner texts' right ends keeps them alternating, each change waited for.
// Weston draws its pointer right of and below it, so only the banner's left part
// is read.
TEST_P(WaylandWindow, ThePointerBetweenTheBannerTextsEndsKeepsThemAlternatingAtRest) {
  const std::string lostText = "ПРОИГРАЛ";
  const std::string hoverText = "Ещё Раз ?!?";
  const int lostWidth = text_.Measure(lostText, kBannerFont, scale_).Width;
  const int hoverWidth = text_.Measure(hoverText, kBannerFont, scale_).Width;
  ASSERT_GT(lostWidth, hoverWidth + 2) << "no room between the texts' right ends";
  const Rect leftPart{0, 0, 300 * scale_, 90 * scale_};
  const std::vector<Candidate> banners{
      {lostText, RenderLabel(text_, lostText, kBannerFont, clAqua, scale_).Crop(leftPart)},
      {hoverText, RenderLabel(text_, hoverText, kBannerFont, clAqua, scale_).Crop(leftPart)}};
  const TFont grownClock{"Times New Roman", 72, Charset::Cyrillic, clLime};
  std::vector<int> grownHeights;
  for (const std::string& text : ClockTexts(1)) {
    const Pixels clock = RenderLabel(text_, text, grownClock, clBlack, scale_);
    grownHeights.push_back(clock.InkBox({0, 0, clock.Width(), clock.Height()}, clBlack)->h);
  }
  const Rect clockArea{0, 0, 430 * scale_, kLostPosition * scale_};

  ASSERT_TRUE(Lose(kOnBottomBand));
  MoveTo({kBanner.x + (lostWidth + hoverWidth) / 2, kBanner.y + 40});
  const Awaited grown = game_.AwaitClient(
      [&](const Pixels& shot) {
        const std::optional<Rect> box = shot.InkBox(clockArea, clBlack);
        return box && std::ranges::count(grownHeights, box->h) > 0;
      },
      kDeadline + milliseconds{3200});
  ASSERT_TRUE(grown.met) << "the clock did not reach 72 points; " << game_.GameState();

  EXPECT_TRUE(KeepsFlickering(
      game_,
      [&](const Pixels& shot) {
        return ClearBest(Rank(shot, Scaled(kBanner, scale_), banners, clAqua));
      },
      milliseconds{2000}));
}

// As on X11 (routing_e2e_test.cpp): "Т" hides the about screen at the first click
// of a quick double click, and the second press, on the field beneath, restarts.
// The game is stopped while the clicks are made, at a field position whose
// following one also leaves the clock under kOnClock and the field under the mark.
TEST_P(WaylandWindow, AQuickDoubleClickOnTheAboutMarkRestartsOnTheFieldBeneath) {
  constexpr int kSteadyPositions[] = {28, 44, 22, 52};
  constexpr Point kOnAboutMark{640, 60};
  const std::vector<pid_t> processes = GameProcesses(game_.GamePid());
  bool stopped = false;
  for (int attempt = 0; attempt < 20 && !stopped; ++attempt) {
    const Awaited steady = AwaitForm([&](const Pixels& form) {
      const std::optional<int> position = PlayPosition(form);
      return position && std::ranges::count(kSteadyPositions, *position) == 1;
    });
    ASSERT_TRUE(steady.met) << "the field never showed at a steady place; " << game_.GameState();
    SignalEach(processes, SIGSTOP);
    const std::optional<int> position = PlayPosition(Downsampled(game_.Client(), scale_));
    stopped = position && std::ranges::count(kSteadyPositions, *position) == 1;
    if (!stopped)
      SignalEach(processes, SIGCONT);
  }
  ASSERT_TRUE(stopped) << "the game was never stopped with the field at a steady place";
  ClickAt(kOnClock);
  ClickAt(kOnAboutMark);
  ClickAt(kOnAboutMark);
  SignalEach(processes, SIGCONT);

  ASSERT_TRUE(Lose(kOnBottomBand)) << "the about screen stayed, or nothing lost";
  const TFont bestFont{"MS Sans Serif", 14, Charset::Default, clLime};
  std::vector<Candidate> bests;
  for (const std::string& text : ClockTexts(2))
    bests.push_back({text, RenderLabel(text_, text, bestFont, clBlack, scale_)});
  std::string why;
  std::optional<std::string> best;
  const Awaited read = game_.AwaitClient([&](const Pixels& shot) {
    best = ClearBest(Rank(shot, Scaled(kBest, scale_), bests, clBlack), &why);
    return best.has_value();
  });
  ASSERT_TRUE(read.met) << "the best result does not read clearly: " << why;
  EXPECT_NE(*best, "0:00") << "the second press restarted nothing";
}

// As on X11 (routing_e2e_test.cpp), through each edge in turn: pressed on the
// field, dragged out in the same pass and released outside, the game plays on.
// SDL's Wayland driver cannot hold the pointer, so it clamps the drag to the
// window's edge: the positions it made up are left out.
TEST_P(WaylandWindow, ADragOutInOnePassReleasedOutsideKeepsPlaying) {
  const DragDriver drive{
      .moveTo = [this](Point at) { MoveTo(at); },
      .leftButton = [this](XSession::Button state) { game_.X().LeftButton(state); },
      .await =
          [this](const std::function<bool(const Pixels&)>& accept) { return AwaitForm(accept); },
      .processes = GameProcesses(game_.GamePid()),
  };
  for (const Edge edge : {Edge::Top, Edge::Bottom, Edge::Left, Edge::Right})
    ASSERT_TRUE(DraggedOutAndReleasedKeepsPlaying(drive, edge))
        << EdgeName(edge) << "; " << game_.GameState();
  EXPECT_TRUE(Lose(kOnBottomBand));
}

TEST_P(WaylandWindow, XEndsTheGameWithStatusZero) {
  ASSERT_TRUE(Lose(kOnBottomBand));
  ClickAt(kOnCloseMark);
  const std::optional<ExitStatus> status = game_.WaitForExit(kDeadline);
  ASSERT_TRUE(status) << "the game is still running";
  EXPECT_TRUE(status->Exited()) << status->Describe();
  EXPECT_EQ(status->Code(), 0) << status->Describe();
}

// A scripted game, watched frame by frame from the pointer's arrival on the
// field's stored place: every frame up to the end of the clock's growth is the
// form drawn whole in one of the states the game goes through, in order, at the
// output's scale. Weston draws its pointer into the window's pixels, mostly below
// and right of its position, but in the first frame after the pointer's arrival
// its image was also seen 3 rows above it: that square is left out of the
// comparison, with room on every side.
TEST_P(WaylandWindow, EveryFrameOfALossAtRestIsTheFormDrawnWhole) {
  RestingLoss loss(scale_, Rect{kRestingOnField.x - 8, kRestingOnField.y - 8, 48, 48});
  MoveTo(kRestingOnField);
  const Awaited grown = game_.AwaitClient(
      [&](const Pixels& shot) {
        if (!InPlace(shot)) {
          Locate();
          return false;
        }
        return loss.Record(shot);
      },
      kStartDeadline);
  const std::vector<std::string> faults = loss.Faults();
  std::cout << "seen: " << loss.Summary() << '\n';
  EXPECT_TRUE(grown.met) << "the game did not come to the end of a loss's growth; "
                         << game_.GameState();
  for (const std::string& fault : faults)
    ADD_FAILURE() << fault;
}

// As when the compositor crashes: the game cannot go on, and says why as it does
// when an X server goes.
TEST_P(WaylandWindow, ACompositorThatEndsEndsTheGameWithOneLineAndStatusOne) {
  ASSERT_TRUE(AwaitForm([](const Pixels& shot) { return PlayPosition(shot).has_value(); }).met)
      << game_.GameState();
  weston_->Signal(SIGKILL);
  const std::optional<ExitStatus> status = game_.WaitForExit(kDeadline);
  ASSERT_TRUE(status) << "the game is still running";
  EXPECT_TRUE(status->Exited() && status->Code() == 1) << status->Describe();
  // The protocol log comes first; the game's own line is the last.
  const std::string log = Log();
  const std::string line = "quorvel: lost the connection to the display " + nested_.Socket() + "\n";
  ASSERT_GE(log.size(), line.size());
  EXPECT_EQ(log.substr(log.size() - line.size()), line)
      << "the log ends: " << log.substr(log.size() - std::min<std::size_t>(log.size(), 300));
  EXPECT_EQ(log.find("quorvel: "), log.size() - line.size()) << "more than one line of ours";
}

// SDL's box on Wayland runs the first `zenity` that PATH finds: the game shows no
// box there, and ends with its line on stderr at once.
TEST(WaylandError, RunsNoProgramFromPathAndEndsAtOnce) {
  const RuntimeDirectory runtime;
  const std::filesystem::path bin = runtime.Path() / "bin";
  const std::filesystem::path ran = runtime.Path() / "zenity-ran";
  std::filesystem::create_directory(bin);
  std::ofstream(bin / "zenity") << "#!/bin/sh\ntouch " << ran.string() << "\nsleep 60\n";
  std::filesystem::permissions(bin / "zenity", std::filesystem::perms::owner_all);
  std::ofstream(runtime.Path() / "fonts.conf")
      << FontsConf(bin.string(), (runtime.Path() / "cache").string());

  XSession x;
  const std::string socket = "quorvel-error-" + std::to_string(getpid());
  ChildProcess weston(NestedWeston(x, runtime, socket));
  ASSERT_NO_THROW(AwaitWeston(weston, runtime, socket));

  const std::vector<std::string> environment{
      "PATH=" + bin.string() + ":/usr/bin:/bin",
      "HOME=" + runtime.Path().string(),
      "XDG_RUNTIME_DIR=" + runtime.Path().string(),
      "WAYLAND_DISPLAY=" + socket,
      "FONTCONFIG_FILE=" + (runtime.Path() / "fonts.conf").string(),
  };
  const std::filesystem::path errors = runtime.Path() / "stderr";
  ChildProcess game(
      {.argv = {QUORVEL_GAME}, .environment = environment, .stderrPath = errors.string()});
  const std::optional<ExitStatus> status = game.WaitForExit(kDeadline);
  ASSERT_TRUE(status) << "the game waits";
  EXPECT_TRUE(status->Exited() && status->Code() == 1) << status->Describe();
  std::ifstream in(errors);
  const std::string line{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(line.find("quorvel: no font with Russian letters"), std::string::npos) << line;
  EXPECT_FALSE(std::filesystem::exists(ran)) << "zenity from PATH ran";
  EXPECT_EQ(SharedFontCachesNaming(runtime.Path()), "")
      << "font caches written outside the test's folder";
}

INSTANTIATE_TEST_SUITE_P(OutputScale, WaylandWindow, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return "Scale" + std::to_string(param.param);
                         });

// The game with its clocks sped up once its window has shown (fast_clock.h),
// for a game of 100 minutes. The clock comes first, before the game starts.
struct WithFastClock {
  const FastClock clock;
};
class WaylandLongGame : protected WithFastClock, public WaylandWindow {
 protected:
  WaylandLongGame() : WaylandWindow(clock.Run(GameCommand())) {}
  void SetUp() override {
    if (!kFastClockRunsTheGame)
      GTEST_SKIP() << "a sanitized game does not start under libfaketime";
    WaylandWindow::SetUp();
    clock.SpeedUp();
  }
};

// As on X11 (long_game_e2e_test.cpp): a best result that covers "X" leaves "X"
// the way to end the game.
TEST_P(WaylandLongGame, ABestResultThatCoversTheCloseMarkLeavesItEndingTheGame) {
  const FormPlayer player{
      .moveTo = [this](Point at) { MoveTo(at); },
      .clickAt = [this](Point at) { ClickAt(at); },
      // Not AwaitForm: the about screen is no layout of the bands to find the
      // window by, and the window has settled.
      .await =
          [this](const std::function<bool(const Pixels&)>& accept, milliseconds deadline) {
            Awaited awaited = game_.AwaitClient(
                [&](const Pixels& shot) { return accept(Downsampled(shot, scale_)); }, deadline);
            awaited.shot = Downsampled(awaited.shot, scale_);
            return awaited;
          },
  };
  ASSERT_TRUE(PlayALongGameAndClickTheCloseMark(player)) << game_.GameState();
  const std::optional<ExitStatus> status = game_.WaitForExit(kExitDeadline);
  ASSERT_TRUE(status) << "\"X\" did not end the game";
  EXPECT_TRUE(status->Exited()) << status->Describe();
  EXPECT_EQ(status->Code(), 0) << status->Describe();
}

// At scale 1 only: the long play goes the same at any scale.
INSTANTIATE_TEST_SUITE_P(OutputScale, WaylandLongGame, ::testing::Values(1),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return "Scale" + std::to_string(param.param);
                         });

// ---- A tiling compositor: sway ----

// sway nested on the test's Xvfb through wlroots' X11 back end, with nothing
// configured but whether it runs Xwayland: it tiles every window but one of a
// fixed size, X11 ones too, which it floats at that size in the middle of its
// output (1024 x 768, at the server's corner).
// sway will not run as root; a test run as root starts it as nobody.
class UnderSway : public ::testing::Test {
 protected:
  static constexpr Rect kOutput{0, 0, 1024, 768};
  static constexpr uid_t kNobody = 65534;

  // What the game is given: the compositor alone, or everything sway gives the
  // programs it starts, its Xwayland's display among them.
  enum class Displays { Wayland, AsSwayGivesThem };
  explicit UnderSway(Displays displays = Displays::Wayland) : displays_(displays) {}

  void SetUp() override {
    ASSERT_TRUE(
        game_.LocateClientArea(kOutput, [](const Pixels& shot) { return FindClient(shot, 1); }))
        << "no window of 688 x 446 in sway's output; " << game_.GameState();
  }

  GameSetup SwaySetup() {
    return {
        .prepare = [this](RunningGame& game) { StartSway(game); },
        .environment = [this](const XSession&) { return GameEnvironment(); },
        .clientArea = {},
        .parking = {kOutput.w + 100, kOutput.h + 60},
    };
  }

  void StartSway(RunningGame& game) {
    // With Xwayland, sway writes down the environment it starts programs with;
    // a game run as root is let onto the Xwayland of sway run as nobody first,
    // as a game of sway's own user is let on.
    std::ofstream config(config_);
    if (displays_ == Displays::Wayland) {
      config << "xwayland disable\n";
    } else {
      const std::string given = "env > " + given_.string();
      config << "xwayland enable\n"
             << "exec " << (getuid() == 0 ? XHOST_PROGRAM " +si:localuser:root && " : "") << given
             << "\n";
    }
    config.close();
    std::vector<std::string> argv = {SWAY_PROGRAM, "-c", config_.string()};
    if (getuid() == 0) {
      if (chown(runtime_.Path().c_str(), kNobody, kNobody) != 0 ||
          chown(config_.c_str(), kNobody, kNobody) != 0)
        throw std::runtime_error("cannot give the runtime directory to nobody");
      argv.insert(argv.begin(),
                  {SETPRIV_PROGRAM, "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    std::vector<std::string> environment =
        EnvironmentWith(CurrentEnvironment(), "DISPLAY", game.X().DisplayName());
    environment =
        EnvironmentWith(std::move(environment), "XDG_RUNTIME_DIR", runtime_.Path().string());
    environment = EnvironmentWith(std::move(environment), "WLR_BACKENDS", "x11");
    environment = EnvironmentWith(std::move(environment), "WLR_RENDERER", "pixman");
    environment = EnvironmentWith(std::move(environment), "WLR_LIBINPUT_NO_DEVICES", "1");
    ChildProcess& sway = game.StartBeside({
        .argv = argv,
        .environment = environment,
        .output = ChildProcess::Output::Discard,
    });
    // sway names its socket itself, the first free one from wayland-1.
    const auto until = SteadyClock::now() + kStartDeadline;
    while (socket_.empty()) {
      for (const auto& entry : std::filesystem::directory_iterator(runtime_.Path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("wayland-") && !name.ends_with(".lock") && entry.is_socket())
          socket_ = name;
      }
      if (!socket_.empty())
        break;
      if (sway.Poll() || SteadyClock::now() > until)
        throw std::runtime_error("sway did not start on " + game.X().DisplayName());
      std::this_thread::sleep_for(milliseconds{20});
    }
    if (displays_ == Displays::AsSwayGivesThem) {
      while (Given("SWAYSOCK").empty() || Given("DISPLAY").empty()) {
        if (sway.Poll() || SteadyClock::now() > until)
          throw std::runtime_error("sway started nothing with its sockets and Xwayland's display");
        std::this_thread::sleep_for(milliseconds{20});
      }
    }
  }

  // The value of `name` in the environment sway started its programs with.
  std::string Given(const std::string& name) const {
    std::ifstream in(given_);
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with(name + "="))
        return line.substr(name.size() + 1);
    }
    return "";
  }

  std::vector<std::string> GameEnvironment() const {
    std::vector<std::string> environment = WestonGameEnvironment(runtime_, socket_);
    if (displays_ == Displays::Wayland)
      return environment;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "I3SOCK"}) {
      if (const std::string value = Given(name); !value.empty())
        environment = EnvironmentWith(std::move(environment), name, value);
    }
    return environment;
  }

  // sway's tree of windows, as its own client prints it.
  std::string Tree() const {
    const std::filesystem::path tree = runtime_.Path() / "tree.json";
    ChildProcess swaymsg(
        {.argv = {SWAYMSG_PROGRAM, "-s", Given("SWAYSOCK"), "-r", "-t", "get_tree"},
         .environment = CurrentEnvironment(),
         .stdoutPath = tree.string()});
    if (!swaymsg.WaitForExit(kDeadline))
      return "";
    std::ifstream in(tree);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  const Displays displays_;
  RuntimeDirectory runtime_;
  const std::filesystem::path config_ = runtime_.Path() / "sway.conf";
  const std::filesystem::path given_ = runtime_.Path() / "given.env";
  std::string socket_;
  RunningGame game_{SwaySetup()};
};

TEST_F(UnderSway, TheWindowFloatsAtItsSizeAndPlays) {
  // Found at all means 688 wide and showing the bands: not tiled to the output.
  const Rect& client = game_.ClientArea();
  EXPECT_EQ(client.w, 688);
  EXPECT_EQ(client.h, kClientHeight);
  ASSERT_TRUE(game_.AwaitClient(Shown).met) << game_.GameState();
  EXPECT_TRUE(LosesThenXEndsTheGame(game_, kOnBottomBand));
}

// A desktop on sway offers both window systems; sway places an X11 window as
// it places any, so the game takes the compositor, and sway knows the window
// by the desktop entry's id.
class UnderSwayWithXwayland : public UnderSway {
 protected:
  UnderSwayWithXwayland() : UnderSway(Displays::AsSwayGivesThem) {}
};

TEST_F(UnderSwayWithXwayland, TheGameTakesWaylandFloatsAndPlays) {
  const std::string tree = Tree();
  const std::string appId = "\"app_id\": \"" QUORVEL_APP_ID "\"";
  EXPECT_NE(tree.find(appId), std::string::npos) << "no Wayland window " QUORVEL_APP_ID;
  EXPECT_EQ(tree.find("\"shell\": \"xwayland\""), std::string::npos) << "a window through Xwayland";
  EXPECT_EQ(game_.ClientArea().w, 688);
  EXPECT_TRUE(LosesThenXEndsTheGame(game_, kOnBottomBand));
}

}  // namespace
}  // namespace quorvel::e2e
