/*
 * Waits for one text change after another until `rest` has passed, then sets the processor time
 * the game's processes used against the wall time of the same span.
 */
#include "tests/e2e/banner_flicker.h"

#include <chrono>
#include <vector>

#include "tests/e2e/game_processes.h"

namespace quorvel::e2e {

::testing::AssertionResult KeepsFlickering(
    RunningGame& game, const std::function<std::optional<std::string>(const Pixels&)>& read,
    milliseconds rest) {
  // Listed once, so that both processor readings cover the same processes.
  const std::vector<pid_t> processes = GameProcesses(game.GamePid());
  const SteadyClock::time_point restFrom = SteadyClock::now();
  const double cpuFrom = CpuSeconds(processes);
  std::optional<std::string> shown;
  int changes = 0;
  while (SteadyClock::now() - restFrom < rest) {
    const Awaited changed = game.AwaitClient([&](const Pixels& shot) {
      const std::optional<std::string> seen = read(shot);
      // A frame without clear text leaves `shown` as it was: A, unclear, A is no change. The first
      // clear text counts as one, so A, B, A gives 3.
      if (!seen || seen == shown)
        return false;
      shown = seen;
      return true;
    });
    if (!changed.met)
      return ::testing::AssertionFailure()
             << "the banner rested on " << shown.value_or("no clear text") << " after " << changes
             << " changes; " << game.GameState();
    ++changes;
  }
  // Measured anew, since the last wait may run past `rest`.
  const double wall = std::chrono::duration<double>(SteadyClock::now() - restFrom).count();
  const double cpu = CpuSeconds(processes) - cpuFrom;
  ::testing::Test::RecordProperty("banner_changes", changes);
  ::testing::Test::RecordProperty("cpu_share_percent", static_cast<int>(100 * cpu / wall));
  if (cpu >= wall / 2)
    return ::testing::AssertionFailure() << cpu << " s of processor time in " << wall << " s";
  return ::testing::AssertionSuccess() << changes << " changes";
}

}  // namespace quorvel::e2e
