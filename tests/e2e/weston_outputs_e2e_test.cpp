#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/bands.h"
#include "tests/e2e/expected_frame.h"
#include "tests/e2e/places.h"
#include "tests/e2e/running_game.h"
#include "tests/e2e/text_match.h"
#include "tests/e2e/weston.h"

namespace quorvel::e2e {
namespace {

// Weston with two outputs side by side in its own coordinates, each 1000 x 740:
// X1 at scale 1, and X2 at scale 2 to its right. Their X windows are laid out
// the same way on the test's Xvfb, X2's twice as large; below them the pointer
// rests outside both before the game starts.
struct Output {
  const char* name;
  int scale;
  int left;        // in weston's coordinates
  int screenLeft;  // on the Xvfb
};
void PrintTo(const Output* output, std::ostream* out) {
  *out << output->name;
}
constexpr int kOutputWidth = 1000;
constexpr int kOutputHeight = 740;
constexpr Output kX1{"X1", 1, 0, 0};
constexpr Output kX2{"X2", 2, kOutputWidth, kOutputWidth};
constexpr XSession::Options kScreen{.width = 3000, .height = 1600};
constexpr Point kParking{100, 1550};
constexpr int kClientWidth = 688;

// The lost layout's bottom band, where the pointer takes the window along: no
// hover there, and weston's pointer, drawn below and right of it, stays clear of
// the banner and of the rows FindClient reads.
constexpr int kDragRow = 400;
const TFont kBannerFont{"Times New Roman", 72, Charset::Cyrillic, clRed};

Rect ScreenOf(const Output& output) {
  return {output.screenLeft, 0, kOutputWidth * output.scale, kOutputHeight * output.scale};
}

// A point of weston's desktop, on the Xvfb.
Point OnXvfb(Point desktop) {
  const Output& output = desktop.x < kX2.left ? kX1 : kX2;
  return {output.screenLeft + (desktop.x - output.left) * output.scale, desktop.y * output.scale};
}

Point Scaled(Point p, int factor) {
  return {p.x * factor, p.y * factor};
}

// A window drawn at `factor` as an output of scale 1 shows it: each factor x factor
// block of pixels averaged, as weston's renderer filters it.
Pixels Shrunk(const Pixels& drawn, int factor) {
  Pixels shrunk(drawn.Width() / factor, drawn.Height() / factor, clBlack);
  const int block = factor * factor;
  for (int y = 0; y < shrunk.Height(); ++y) {
    for (int x = 0; x < shrunk.Width(); ++x) {
      int r = 0;
      int g = 0;
      int b = 0;
      for (int dy = 0; dy < factor; ++dy) {
        for (int dx = 0; dx < factor; ++dx) {
          const TColor c = drawn.At(x * factor + dx, y * factor + dy);
          r += c.r;
          g += c.g;
          b += c.b;
        }
      }
      const auto mean = [block](int sum) {
        return static_cast<std::uint8_t>((sum + block / 2) / block);
      };
      shrunk.Set(x, y, {mean(r), mean(g), mean(b)});
    }
  }
  return shrunk;
}

enum class Displays {
  WaylandOnly,          // a Wayland desktop without an X server
  Both,                 // a Wayland desktop with an X server, as with Xwayland
  BothChoosingWayland,  // the same, the player choosing Wayland by SDL_VIDEODRIVER
};

// The real game on weston's two outputs, started with weston's pointer on
// `start`, where weston then places the window.
class WestonOutputs : public ::testing::Test {
 protected:
  WestonOutputs(const Output& start, Displays displays) : start_(start), displays_(displays) {}

  void TearDown() override { nested_.KeepLogIf(HasFailure()); }

  GameSetup WestonSetup() {
    return {
        .screen = kScreen,
        .prepare = [this](RunningGame& game) { StartWeston(game); },
        .environment = [this](const XSession& x) { return GameEnvironment(x); },
        .clientArea = {},
        .parking = kParking,
        .gameOutput = nested_.LogPath().string(),
    };
  }

  std::vector<std::string> GameEnvironment(const XSession& x) const {
    // The protocol as the game speaks it: which outputs it was told it is on.
    std::vector<std::string> environment = nested_.GameEnvironment();
    if (displays_ != Displays::WaylandOnly)
      environment = EnvironmentWith(std::move(environment), "DISPLAY", x.DisplayName());
    if (displays_ == Displays::BothChoosingWayland)
      environment = EnvironmentWith(std::move(environment), "SDL_VIDEODRIVER", "wayland");
    return environment;
  }

  void StartWeston(RunningGame& game) {
    ChildProcess& weston =
        nested_.Start(game,
                      "[output]\nname=X1\nmode=1000x740\nscale=1\n"
                      "[output]\nname=X2\nmode=1000x740\nscale=2\n",
                      {"--output-count=2", "--width=" + std::to_string(kOutputWidth),
                       "--height=" + std::to_string(kOutputHeight)});
    const auto until = SteadyClock::now() + kStartDeadline;
    const auto waitFor = [&](const std::function<bool()>& ready, const std::string& what) {
      while (!ready()) {
        if (weston.Poll() || SteadyClock::now() > until)
          throw std::runtime_error("weston on " + game.X().DisplayName() + ": " + what);
        std::this_thread::sleep_for(milliseconds{20});
      }
    };
    // Weston opens both windows at the server's top-left corner.
    const std::string x2 = "Weston Compositor - X2";
    waitFor(
        [&] {
          return game.X().MoveWindowsTitled(x2, {kX2.screenLeft, 0}) == 1;
        },
        "no window for X2");
    // Weston's pointer onto the start output, on its panel: weston draws it there
    // once it follows it, and places a new window on the output it is on.
    const Point panel{start_.left + kOutputWidth / 2, 12};
    const Rect aroundPointer{OnXvfb(panel).x, OnXvfb(panel).y, 16 * start_.scale,
                             16 * start_.scale};
    const auto drawn = [&] { return game.X().Grab(aroundPointer); };
    waitFor([&] { return drawn().CountOther({0, 0, 1, 1}, clBlack) > 0; }, "no panel");
    const Pixels before = drawn();
    game.MoveOnScreen(OnXvfb(panel));
    waitFor([&] { return Digest(drawn()) != Digest(before); },
            "its pointer never showed on " + std::string(start_.name));
  }

  // Where the window's client area shows on `output`, found by its pixels.
  bool Locate(const Output& output) {
    const int scale = output.scale;
    return game_.LocateClientArea(ScreenOf(output),
                                  [scale](const Pixels& shot) { return FindClient(shot, scale); });
  }

  // The window's top-left corner in weston's coordinates, from where it was found.
  Point WindowAt(const Output& output) const {
    const Rect& client = game_.ClientArea();
    return {output.left + (client.x - output.screenLeft) / output.scale, client.y / output.scale};
  }

  // Waits until the window's columns from `left` on (weston's coordinates) show
  // on each output as far as it reaches, and nowhere else: read by the lost
  // layout's aqua, which spans the whole client width.
  ::testing::AssertionResult AwaitWindowFrom(int left) {
    std::string seen;
    const auto shows = [&](const Output& output) {
      const Pixels shot = game_.Grab(ScreenOf(output));
      const std::optional<Rect> aqua =
          shot.BoundingBox({0, 0, shot.Width(), shot.Height()}, clAqua);
      const int from = std::max(left, output.left) - output.left;
      const int to = std::min(left + kClientWidth, output.left + kOutputWidth) - output.left;
      std::ostringstream out;
      out << output.name << ": ";
      if (aqua)
        out << "aqua at columns " << aqua->x << ".." << aqua->Right() - 1;
      else
        out << "no aqua";
      seen += out.str() + "; ";
      if (from >= to)
        return !aqua;
      return aqua && aqua->x == from * output.scale && aqua->Right() == to * output.scale;
    };
    const auto until = SteadyClock::now() + kDeadline;
    for (;;) {
      seen.clear();
      if (shows(kX1) && shows(kX2))
        return ::testing::AssertionSuccess();
      if (SteadyClock::now() > until)
        return ::testing::AssertionFailure() << "the window never showed from column " << left
                                             << "; " << seen << game_.GameState();
      std::this_thread::sleep_for(milliseconds{10});
    }
  }

  // The user's move: the super key held, the window dragged with the left button
  // from `from` to `to` (weston's coordinates, on one output: weston's X11 back
  // end keeps a dragging pointer on the output where the drag began).
  void Drag(Point from, Point to) {
    XSession& x = game_.X();
    game_.MoveOnScreen(OnXvfb(from));
    x.PressKey("Super_L", XSession::Button::Down);
    x.LeftButton(XSession::Button::Down);
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step)
      game_.MoveOnScreen(OnXvfb(
          {from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps}));
    x.LeftButton(XSession::Button::Up);
    x.PressKey("Super_L", XSession::Button::Up);
  }

  ::testing::AssertionResult Lose() {
    game_.MoveTo(Scaled({kClientWidth - 100, kDragRow}, scaleShown_));
    const Awaited lost = game_.AwaitClient(
        [this](const Pixels& shot) { return ShowsLostLayout(Downsampled(shot, scaleShown_)); });
    if (lost.met)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no lost layout; " << game_.GameState();
  }

  // Waits until the banner, read where the window was found on `output`, is
  // clearly the one the game's renderer draws at that output's scale, and not the
  // one drawn at the other scale as the compositor would fit it to the output.
  ::testing::AssertionResult AwaitBannerDrawnFor(const Output& output) {
    const int scale = output.scale;
    const Pixels single = RenderLabel(text_, "ПРОИГРАЛ", kBannerFont, clAqua, 1);
    const Pixels doubled = RenderLabel(text_, "ПРОИГРАЛ", kBannerFont, clAqua, 2);
    std::vector<Candidate> banners;
    if (scale == 1) {
      banners.push_back({"drawn at 1", single});
      banners.push_back({"drawn at 2, shrunk", Shrunk(doubled, 2)});
    } else {
      banners.push_back({"drawn at 2", doubled});
      banners.push_back({"drawn at 1, enlarged", Enlarged(single, 2)});
    }
    const std::string wanted = banners.front().name;
    std::string why;
    std::optional<std::string> best;
    const Awaited drawn = game_.AwaitClient([&](const Pixels& shot) {
      best = ClearBest(Rank(shot, Scaled(kBanner, scale), banners, clAqua), &why);
      return best == wanted;
    });
    if (drawn.met)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "on " << output.name << " the banner is " << best.value_or("no clear one") << ", not "
           << wanted << "; " << why << "; " << game_.GameState();
  }

  // Shows the game on `output` in the lost layout, its banner drawn at that
  // output's scale.
  ::testing::AssertionResult ShownLostOn(const Output& output) {
    if (!Locate(output))
      return ::testing::AssertionFailure()
             << "no game window on " << output.name << "; " << game_.GameState();
    scaleShown_ = output.scale;
    if (::testing::AssertionResult lost = Lose(); !lost)
      return lost;
    return AwaitBannerDrawnFor(output);
  }

  std::string Log() const { return nested_.Log(); }

  const Output& start_;
  const Displays displays_;
  GameWeston nested_{"outputs"};
  RunningGame game_{WestonSetup()};
  TextRenderer text_;
  int scaleShown_ = 1;
};

// ---- The scale follows the output ----

class StartedOn : public WestonOutputs, public ::testing::WithParamInterface<const Output*> {
 protected:
  StartedOn() : WestonOutputs(*GetParam(), Displays::WaylandOnly) {}
};

TEST_P(StartedOn, EitherOutputTheGameDrawsAtItsScale) {
  EXPECT_TRUE(ShownLostOn(start_));
}

INSTANTIATE_TEST_SUITE_P(WestonOutputs, StartedOn, ::testing::Values(&kX1, &kX2),
                         [](const ::testing::TestParamInfo<const Output*>& param) {
                           return std::string(param.param->name);
                         });

class MovedAcross : public WestonOutputs {
 protected:
  MovedAcross() : WestonOutputs(kX1, Displays::WaylandOnly) {}
};

// Started on X1, the window is taken to X2 and back, each way in two drags, as
// weston keeps a dragging pointer on its output: up to the border, then on from
// the other side. Weston 10 never tells a surface that it left the output it was
// first shown on, so a window started on X2 and taken to X1 would stay "on" X2
// to the game; started on X1, the move back from X2 is told as a leave.
TEST_F(MovedAcross, FromScaleOneToTwoAndBackItRedrawsAtEachOutputsScale) {
  ASSERT_TRUE(ShownLostOn(kX1));
  const Point at = WindowAt(kX1);
  const int row = at.y + kDragRow;

  // To X2: the drag ends at X1's last column, the window's 8 right columns past it.
  Drag({at.x + kClientWidth - 8, row}, {kX2.left - 1, row});
  const int straddling = kX2.left - 1 - (kClientWidth - 8);
  ASSERT_TRUE(AwaitWindowFrom(straddling));
  Drag({kX2.left + 3, row}, {kX2.left + 3 + 700, row});
  ASSERT_TRUE(AwaitWindowFrom(straddling + 700));
  ASSERT_TRUE(Locate(kX2)) << game_.GameState();
  EXPECT_TRUE(AwaitBannerDrawnFor(kX2));

  // Back to X1: the window's 8 left columns left of X2's first one, then on.
  const int onX2 = straddling + 700;
  Drag({onX2 + 8 + 19, row}, {kX2.left + 19, row});
  ASSERT_TRUE(AwaitWindowFrom(kX2.left - 8));
  Drag({kX2.left - 5, row}, {kX2.left - 5 - 700, row});
  ASSERT_TRUE(AwaitWindowFrom(kX2.left - 8 - 700));
  ASSERT_TRUE(Locate(kX1)) << game_.GameState();
  EXPECT_TRUE(AwaitBannerDrawnFor(kX1));

  const std::string log = Log();
  EXPECT_NE(log.find(".leave(wl_output"), std::string::npos) << "the game never left an output";
}

// ---- Which display a Wayland desktop gets ----

struct DisplayChoice {
  const char* name;
  Displays displays;
  bool wayland;  // whether the game is to run on the compositor rather than the X server
};

void PrintTo(const DisplayChoice& choice, std::ostream* out) {
  *out << choice.name;
}

class BothDisplays : public WestonOutputs, public ::testing::WithParamInterface<DisplayChoice> {
 protected:
  BothDisplays() : WestonOutputs(kX1, GetParam().displays) {}
};

// With an X server and a compositor both offered, the game takes X11, where its
// window goes to its stored place; SDL_VIDEODRIVER=wayland takes the compositor.
TEST_P(BothDisplays, TheGameTakesX11UnlessThePlayerChoosesWayland) {
  if (GetParam().wayland) {
    ASSERT_TRUE(Locate(kX1)) << "no game window in weston's output; " << game_.GameState();
    EXPECT_TRUE(game_.X().TopLevelsTitled("Quorvel").empty()) << "an X11 window too";
    EXPECT_NE(Log().find(".set_app_id(\"" QUORVEL_APP_ID "\")"), std::string::npos)
        << "no Wayland window";
    return;
  }
  // Placed on the X server above weston's outputs, at the stored place.
  ASSERT_TRUE(game_.LocateClientArea({0, 0, kScreen.width, kScreen.height},
                                     [](const Pixels& shot) -> std::optional<Rect> {
                                       if (!Shown(shot.Crop(kClientArea)))
                                         return std::nullopt;
                                       return kClientArea;
                                     }))
      << "no game window at the stored place; " << game_.GameState();
  EXPECT_EQ(game_.X().TopLevelsTitled("Quorvel").size(), 1u) << "no X11 window";
  EXPECT_EQ(Log().find("xdg_toplevel"), std::string::npos) << "a Wayland window";
}

INSTANTIATE_TEST_SUITE_P(WestonOutputs, BothDisplays,
                         ::testing::Values(DisplayChoice{"NothingChosen", Displays::Both, false},
                                           DisplayChoice{"WaylandChosen",
                                                         Displays::BothChoosingWayland, true}),
                         [](const ::testing::TestParamInfo<DisplayChoice>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace quorvel::e2e
