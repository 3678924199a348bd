#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "tests/e2e/bands.h"
#include "tests/e2e/pixels.h"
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
