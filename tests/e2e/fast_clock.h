#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace quorvel::e2e {

// How many times faster than the wall clock a game's clocks run under
// libfaketime. At 200 the Windows game under Wine could not create its window
// (Wine's own waits while it starts its desktop ran out); at 100 it starts.
inline constexpr int kClockRate = 100;

// `game` started with every clock it reads (the monotonic ones too, and the
// waits it makes in poll and select) running kClockRate times as fast, as if
// the machine's time ran faster: the game's own path is the one it always takes.
// File times are left true, so fontconfig and Wine do not take their caches for
// stale.
inline std::vector<std::string> UnderFastClock(const std::vector<std::string>& game) {
  std::vector<std::string> command{"/usr/bin/env", "NO_FAKE_STAT=1", FAKETIME_PROGRAM, "-f",
                                   "+0 x" + std::to_string(kClockRate)};
  command.insert(command.end(), game.begin(), game.end());
  return command;
}

// The wall-clock time that `game` time takes under the fast clock.
template <class Rep, class Period>
std::chrono::milliseconds WallTimeFor(std::chrono::duration<Rep, Period> game) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(game) / kClockRate;
}

}  // namespace quorvel::e2e
