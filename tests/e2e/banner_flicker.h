#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "tests/e2e/pixels.h"
#include "tests/e2e/running_game.h"

namespace quorvel::e2e {

// The banner's two texts alternating under a resting pointer, watched for
// `rest`: each change of the text `read` finds in the client area is waited for
// in turn, so a banner that stops changing fails. Records how many changes came
// and the game's share of a processor meanwhile (test properties banner_changes
// and cpu_share_percent), and fails where the game took half a processor or
// more: a loop that spun would take a whole one.
::testing::AssertionResult KeepsFlickering(
    RunningGame& game, const std::function<std::optional<std::string>(const Pixels&)>& read,
    milliseconds rest);

}  // namespace quorvel::e2e
