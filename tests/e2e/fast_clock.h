#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::e2e {

// How many times faster than the wall clock a game's clocks run once sped up.
inline constexpr int kClockRate = 100;

// A clock for one game that starts at the wall clock's pace and runs kClockRate
// times as fast from SpeedUp() on: libfaketime (faketime) with the rate in a
// file of its own, which every process of the game reads again each second, on
// one time base that they share. Every clock the game reads, the monotonic ones
// too, and the waits it makes in poll and select follow it, as if the machine's
// time ran faster: the game's own path is the one it always takes. The start
// is left at the true pace, since Wine's start-up has limits of its own (10 s
// for its desktop) that a fast clock runs out. File times are left true, so
// fontconfig and Wine do not take their caches for stale.
class FastClock {
 public:
  FastClock();
  ~FastClock();
  FastClock(const FastClock&) = delete;
  FastClock& operator=(const FastClock&) = delete;

  // `game` started on this clock.
  std::vector<std::string> Run(const std::vector<std::string>& game) const;
  // From now on (within the second the processes take to read it) the game's
  // time runs kClockRate times as fast. Its clocks leap forward once, by what
  // the run has lasted so far times the rate: to the game, a stall.
  void SpeedUp() const;

 private:
  std::filesystem::path rate_;
};

// The wall-clock time that `game` time takes on a sped-up clock.
template <class Rep, class Period>
constexpr std::chrono::milliseconds WallTimeFor(std::chrono::duration<Rep, Period> game) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(game) / kClockRate;
}

}  // namespace quorvel::e2e
