#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <string>

#include "tests/e2e/bands.h"
#include "tests/e2e/pixels.h"
#include "tests/e2e/places.h"
#include "tests/e2e/running_game.h"

namespace quorvel::e2e {

// When the running test has failed, what `game` showed last goes beside the
// test's output as NAME.ppm, to be looked at.
inline void SaveLastSeenOnFailure(const RunningGame& game) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr || !test->result()->Failed())
    return;
  const std::string path = std::string(test->name()) + ".ppm";
  if (SavePpm(game.LastSeen(), path))
    std::cerr << "last frame seen: " << path << '\n';
}

// The end of a row that plays on a desktop: a movement over `hazard` loses and
// the loss shows, then a click on "X" ends the game with status 0.
inline ::testing::AssertionResult LosesThenXEndsTheGame(RunningGame& game, Point hazard) {
  game.MoveTo(hazard);
  if (!game.AwaitClient(ShowsLostLayout).met)
    return ::testing::AssertionFailure() << "no loss; " << game.GameState();
  game.ClickAt(kOnCloseMark);
  const std::optional<ExitStatus> status = game.WaitForExit(kDeadline);
  if (!status)
    return ::testing::AssertionFailure() << "the close mark did not end the game";
  if (!status->Exited() || status->Code() != 0)
    return ::testing::AssertionFailure() << status->Describe();
  return ::testing::AssertionSuccess();
}

// A game started for each test, whose window has shown before the test begins.
class ShownGame : public ::testing::Test {
 protected:
  void SetUp() override {
    shown_ = game_.AwaitClient(Shown, kStartDeadline);
    ASSERT_TRUE(shown_.met) << "the window never showed; " << game_.GameState();
  }

  void TearDown() override { SaveLastSeenOnFailure(game_); }

  RunningGame game_;
  Awaited shown_;
};

}  // namespace quorvel::e2e
