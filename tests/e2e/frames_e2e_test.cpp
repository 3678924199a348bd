#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rules/form1.h"
#include "tests/e2e/bands.h"
#include "tests/e2e/expected_frame.h"
#include "tests/e2e/places.h"
#include "tests/e2e/resting_loss.h"
#include "tests/e2e/running_game.h"
#include "tests/e2e/shown_game.h"
#include "window/text.h"

namespace quorvel::e2e {
namespace {

// Client coordinates, as the other real-window tests use them.
constexpr Point kOnBanner{300, 220};
constexpr Point kOnField{40, 200};

// Undisturbed play, one state per clock step, for longer than a slow start takes.
constexpr Millis kPlayStates = 60000;
// The clock grows in 16 steps of 200 ms; the 17th switches the growth off.
constexpr int kGrowthSteps = 16;
// The loss is aimed at a clock step this far beyond what drawing its frames is
// expected to take, and may land one step either side of it.
constexpr SteadyClock::duration kAimMargin = milliseconds(500);

// The whole client area, after each kind of change, must equal the form drawn
// whole in the same state (no damage, no caches, not the game's painter), from a
// model of the form driven through the same events: painting only the damage
// leaves nothing stale, and a frame is never seen half pushed.
class WholeFrames : public ShownGame {
 protected:
  std::unique_ptr<TForm1> Model() {
    return std::make_unique<TForm1>([this](std::string_view caption, const TFont& font) {
      return text_.Measure(caption, font);
    });
  }

  // Waits until the window shows `next`; until then it may only show `previous`.
  void ExpectTransition(const std::string& what, const Pixels& previous, const Pixels& next) {
    int neither = 0;
    const Awaited awaited = game_.AwaitClient([&](const Pixels& shot) {
      if (Differing(shot, next) == 0)
        return true;
      neither += Differing(shot, previous) == 0 ? 0 : 1;
      return false;
    });
    EXPECT_TRUE(awaited.met) << what << ": " << Differing(awaited.shot, next)
                             << " pixels differ from the form drawn whole; " << game_.GameState();
    EXPECT_EQ(neither, 0) << what << ": frames that were neither the state before nor after";
  }

  // Applies `change` to the model, makes the game take the same step, and expects
  // the window to follow; gives the new frame.
  Pixels Step(const std::string& what, TForm1& model, const Pixels& previous,
              const std::function<void()>& act, const std::function<void(TForm1&)>& change) {
    change(model);
    const Pixels next = WholeDrawn(model);
    EXPECT_NE(Differing(previous, next), 0) << what << " changes nothing on screen";
    act();
    ExpectTransition(what, previous, next);
    return next;
  }

  TextRenderer text_;
};

TEST_F(WholeFrames, PlayLossGrowthAndEveryHoverAreTheFormDrawnWhole) {
  // Clock steps and field moves: every frame grabbed is one of undisturbed play.
  std::unordered_map<std::uint64_t, Millis> play;
  const SteadyClock::time_point drawingStarted = SteadyClock::now();
  {
    const auto model = Model();
    for (Millis t = 0; t <= kPlayStates; t += 100) {
      model->AdvanceTo(t);
      play.emplace(Digest(WholeDrawn(*model)), t);
    }
  }
  const auto perFrame = (SteadyClock::now() - drawingStarted) / play.size();
  ASSERT_TRUE(play.contains(Digest(shown_.shot))) << "the first frame is no state of play";
  Millis last = play.at(Digest(shown_.shot));
  int states = 0;
  int strangers = 0;
  const Awaited played = game_.AwaitClient([&](const Pixels& shot) {
    const auto found = play.find(Digest(shot));
    if (found == play.end()) {
      ++strangers;
      return false;
    }
    states += found->second != last ? 1 : 0;
    last = found->second;
    return states >= 6;
  });
  ASSERT_TRUE(played.met) << "play did not go on; " << game_.GameState();
  EXPECT_EQ(strangers, 0) << "frames of play that the form drawn whole never gives";

  // The loss and the growth. The frames of a loss at a chosen clock step (or one
  // either side) are drawn first; the hazard movement is made as the game shows
  // the step before it, so that the growth is watched from its start. Where the
  // game got there before the drawing was done, the aim moves on by what the
  // drawing took, and the frames are drawn again.
  struct Lost {
    Millis at;
    int step;
  };
  const auto lossFrames = [&](Millis aim) {
    std::unordered_map<std::uint64_t, Lost> frames;
    for (Millis at = aim - 100; at <= aim + 100; at += 100) {
      const auto model = Model();
      model->AdvanceTo(at);
      model->Panel1MouseMove(model->Panel1, {}, 0, 0);
      for (int step = 0; step <= kGrowthSteps; ++step) {
        model->AdvanceTo(at + 200 * step);
        frames.emplace(Digest(WholeDrawn(*model)), Lost{at, step});
      }
    }
    return frames;
  };
  // The clock step two past the one shown once `drawing` and the margin have passed.
  const auto aimBeyond = [&](Millis shown, SteadyClock::duration drawing) {
    const Millis ahead = std::chrono::duration_cast<milliseconds>(drawing + kAimMargin).count();
    return shown + 100 * (ahead / 100 + 2);
  };
  constexpr int kLossTimes = 3;
  constexpr int kAims = 5;
  Millis aim = aimBeyond(last, perFrame * kLossTimes * (kGrowthSteps + 1));
  std::unordered_map<std::uint64_t, Lost> lost;
  for (int tries = 1;; ++tries) {
    ASSERT_LT(aim, kPlayStates) << "no aim left within the frames of play drawn";
    const SteadyClock::time_point started = SteadyClock::now();
    lost = lossFrames(aim);
    const SteadyClock::duration drawing = SteadyClock::now() - started;
    const Awaited aimed = game_.AwaitClient(
        [&](const Pixels& shot) {
          const auto found = play.find(Digest(shot));
          strangers += found == play.end() ? 1 : 0;
          return found != play.end() && found->second >= aim - 100;
        },
        kDeadline + milliseconds(aim - last));
    ASSERT_TRUE(aimed.met) << "play did not reach " << aim << " ms; " << game_.GameState();
    EXPECT_EQ(strangers, 0) << "frames of play that the form drawn whole never gives";
    const Millis reached = play.at(Digest(aimed.shot));
    if (reached == aim - 100)
      break;
    ASSERT_LT(tries, kAims) << "the game ran past the aim " << kAims << " times; drawing the "
                            << "loss took "
                            << std::chrono::duration_cast<milliseconds>(drawing).count()
                            << " ms the last time";
    last = reached;
    aim = aimBeyond(last, 2 * drawing);
  }
  game_.MoveTo(kHazard);
  std::optional<Lost> grown;
  std::set<int> steps;
  strangers = 0;
  const Awaited growth = game_.AwaitClient(
      [&](const Pixels& shot) {
        const std::uint64_t digest = Digest(shot);
        const auto found = lost.find(digest);
        if (found == lost.end()) {
          strangers += play.contains(digest) ? 0 : 1;
          return false;
        }
        steps.insert(found->second.step);
        if (found->second.step == kGrowthSteps)
          grown = found->second;
        return grown.has_value();
      },
      kDeadline + milliseconds(200 * kGrowthSteps));
  ASSERT_TRUE(growth.met && grown) << "the clock did not grow to its end; " << game_.GameState();
  EXPECT_EQ(strangers, 0) << "frames of the loss that the form drawn whole never gives";
  EXPECT_GE(steps.size(), 3u) << "the clock was not seen growing";

  // From here on one model follows the game step by step.
  const auto model = Model();
  model->AdvanceTo(grown->at);
  model->Panel1MouseMove(model->Panel1, {}, 0, 0);
  model->AdvanceTo(grown->at + 200 * (kGrowthSteps + 1));
  Pixels frame = WholeDrawn(*model);
  ASSERT_EQ(Differing(growth.shot, frame), 0);

  frame = Step(
      "banner hover", *model, frame, [&] { game_.MoveTo(kOnBanner); },
      [](TForm1& m) { m.Label2MouseEnter(m.Label2); });
  frame = Step(
      "banner left", *model, frame, [&] { game_.MoveTo(kOnField); },
      [](TForm1& m) { m.Label2MouseLeave(m.Label2); });
  frame = Step(
      "about screen shown", *model, frame, [&] { game_.ClickAt(kOnClock); },
      [](TForm1& m) { m.Label1Click(m.Label1); });
  frame = Step(
      "about close mark hover", *model, frame, [&] { game_.MoveTo(kOnAboutCloseMark); },
      [](TForm1& m) { m.Label12MouseEnter(m.Label12); });
  frame = Step(
      "about screen hidden", *model, frame, [&] { game_.ClickAt(kOnAboutCloseMark); },
      [](TForm1& m) {
        m.Label12Click(m.Label12);
        m.Label12MouseLeave(m.Label12);
      });
  frame = Step(
      "close mark hover", *model, frame, [&] { game_.MoveTo(kOnCloseMark); },
      [](TForm1& m) { m.Label3MouseEnter(m.Label3); });
  // Onto the bare top band: a hazard while lost changes nothing else.
  Step(
      "close mark left", *model, frame, [&] { game_.MoveTo(kOnTopBand); },
      [](TForm1& m) {
        m.Panel1MouseMove(m.Panel1, {}, 0, 0);
        m.Label3MouseLeave(m.Label3);
      });
}

// A scripted game, watched frame by frame from its first: the pointer rests on
// the field's stored place before the window shows, the field's second jump
// leaves it over the bottom band, and the clock grows. Every frame is the form
// drawn whole in one of the states the game goes through, in order.
::testing::AssertionResult EveryFrameOfTheLossIsTheFormDrawnWhole(RunningGame& game,
                                                                  RestingLoss& loss) {
  const Awaited grown =
      game.AwaitClient([&](const Pixels& shot) { return loss.Record(shot); }, kStartDeadline);
  std::vector<std::string> faults = loss.Faults();
  std::cout << "seen: " << loss.Summary() << '\n';
  if (!grown.met)
    faults.push_back("the game did not come to the end of a loss's growth; " + game.GameState());
  if (faults.empty())
    return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  for (const std::string& fault : faults)
    failure << fault << "\n";
  return failure;
}

class RestingLossFrames : public ::testing::Test {
 protected:
  void TearDown() override { SaveLastSeenOnFailure(game_); }

  // Declared first: its frames are drawn before the game starts.
  RestingLoss loss_{1};
  RunningGame game_{GameSetup{.parking = OnScreen(kRestingOnField)}};
};

TEST_F(RestingLossFrames, EveryFrameIsTheFormDrawnWhole) {
  EXPECT_TRUE(EveryFrameOfTheLossIsTheFormDrawnWhole(game_, loss_));
}

// The same at factor 2, on a 192-dpi screen (Xft.dpi, or the Windows prefix's
// own dots per inch), the client area doubled at twice its place.
constexpr Rect kDoubledClient{272, 372, 1376, 892};

class RestingLossFramesAtFactor2 : public ::testing::Test {
 protected:
  void TearDown() override { SaveLastSeenOnFailure(game_); }

  RestingLoss loss_{2};
  RunningGame game_{
      GameSetup{.screen = {.width = 2560, .height = 1600, .dpi = 192},
                .prepare =
                    [](RunningGame& game) {
                      game.X().RunClient({XRDB_PROGRAM, "-nocpp", "-merge"}, "Xft.dpi: 192\n");
                    },
                .clientArea = kDoubledClient,
                .parking = {kDoubledClient.x + 2 * kRestingOnField.x,
                            kDoubledClient.y + 2 * kRestingOnField.y}}};
};

TEST_F(RestingLossFramesAtFactor2, EveryFrameIsTheFormDrawnWhole) {
  EXPECT_TRUE(EveryFrameOfTheLossIsTheFormDrawnWhole(game_, loss_));
}

}  // namespace
}  // namespace quorvel::e2e
