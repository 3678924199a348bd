// Another client sets the window's size, as any X client may: up to 65535 x 65535,
// far beyond any frame the game can hold. The game must never draw outside its
// frame, and plays on.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include "tests/e2e/bands.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/hostile_env.h"
#include "tests/e2e/places.h"
#include "tests/e2e/running_game.h"
#include "tests/e2e/shown_game.h"

namespace quorvel::e2e {
namespace {

namespace fs = std::filesystem;

struct HugeSize {
  const char* name;
  int width;
  int height;
};

std::ostream& operator<<(std::ostream& os, const HugeSize& c) {
  return os << c.name;
}

class ResizedByAnotherClient : public ::testing::TestWithParam<HugeSize> {
 protected:
  void SetUp() override {
    char base[] = "/tmp/quorvel-resize-XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    scratch_ = base;
    game_.emplace(GameSetup{.gameOutput = (scratch_ / "output").string()});
    ASSERT_TRUE(game_->AwaitClient(Shown, kStartDeadline).met) << game_->GameState();
  }

  void TearDown() override {
    if (game_)
      SaveLastSeenOnFailure(*game_);
    game_.reset();
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }

  void Resize(int width, int height) {
    ASSERT_TRUE(game_->RunOnDisplay({XDOTOOL_PROGRAM, "search", "--class", "quorvel", "windowsize",
                                     "%@", std::to_string(width), std::to_string(height)}));
  }

  std::string Output() const { return ReadFile(scratch_ / "output"); }

  // The window's size as the X server has it, in xdotool's words ("WIDTH=688").
  std::string Geometry() {
    const fs::path out = scratch_ / "geometry";
    ChildProcess client(ChildProcess::Options{
        .argv = {XDOTOOL_PROGRAM, "search", "--class", "quorvel", "getwindowgeometry", "--shell",
                 "%@"},
        .environment = EnvironmentWith(CurrentEnvironment(), "DISPLAY", game_->X().DisplayName()),
        .stdoutPath = out.string()});
    client.WaitForExit(kDeadline);
    return ReadFile(out);
  }

  // Polls until the server has the window at its stored size again.
  bool BackAtTheStoredSize() {
    const auto until = SteadyClock::now() + kDeadline;
    for (;;) {
      const std::string geometry = Geometry();
      if (geometry.find("WIDTH=688\n") != std::string::npos &&
          geometry.find("HEIGHT=446\n") != std::string::npos)
        return true;
      if (SteadyClock::now() > until)
        return false;
      std::this_thread::sleep_for(milliseconds{20});
    }
  }

  // The game answers as at its stored size: a movement beside the field loses,
  // and nothing beside the client area was drawn on.
  void ExpectPlaysOnAtTheStoredSize() {
    game_->MoveTo(kHazard);
    EXPECT_TRUE(game_->AwaitClient(ShowsLostLayout).met) << "no loss; " << game_->GameState();
    // The screen's pixels just right of and below the client area, as before the game.
    const Rect ring = game_->AroundClient();
    const Pixels now = game_->Grab(ring);
    int changed = 0;
    for (int y = 0; y < ring.h; ++y)
      changed += now.At(ring.w - 1, y) != game_->RootAround().At(ring.w - 1, y);
    for (int x = 0; x < ring.w; ++x)
      changed += now.At(x, ring.h - 1) != game_->RootAround().At(x, ring.h - 1);
    EXPECT_EQ(changed, 0) << "the window reaches beyond its stored size";
  }

  fs::path scratch_;
  std::optional<RunningGame> game_;
};

// Once: the size is refused, and the window goes back to the size it had.
TEST_P(ResizedByAnotherClient, OnceGoesBackToItsSizeAndPlaysOn) {
  Resize(GetParam().width, GetParam().height);
  EXPECT_TRUE(BackAtTheStoredSize()) << Geometry() << game_->GameState();
  ExpectPlaysOnAtTheStoredSize();
  EXPECT_EQ(Output(), "");
}

// A client that keeps insisting is told once; the game plays on without drawing,
// and draws again at the stored size.
TEST_P(ResizedByAnotherClient, InsistingIsToldAndTheGameDrawsAgainOnceSmaller) {
  const std::string line = "quorvel: the window system made the window " +
                           std::to_string(GetParam().width) + " x " +
                           std::to_string(GetParam().height) +
                           " pixels, more than the game can draw; it is drawn again once smaller\n";
  const auto until = SteadyClock::now() + kDeadline;
  while (Output().empty() && SteadyClock::now() < until && !game_->WaitForExit(milliseconds{0}))
    Resize(GetParam().width, GetParam().height);
  ASSERT_EQ(Output(), line) << game_->GameState();
  Resize(kClientArea.w, kClientArea.h);
  ASSERT_TRUE(game_->AwaitClient(Shown).met) << "never drawn again; " << game_->GameState();
  ExpectPlaysOnAtTheStoredSize();
  EXPECT_EQ(Output(), line);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizedByAnotherClient,
                         ::testing::Values(HugeSize{"FourGibibytesWrapped", 65535, 16385},
                                           HugeSize{"JustUnderFourGibibytes", 32767, 32767}),
                         [](const ::testing::TestParamInfo<HugeSize>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace quorvel::e2e
