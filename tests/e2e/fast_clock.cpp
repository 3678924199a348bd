#include "tests/e2e/fast_clock.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <system_error>

namespace quorvel::e2e {
namespace {

void WriteRate(const std::filesystem::path& path, int rate) {
  // Written aside and renamed, so that no reader finds the file half written.
  const std::filesystem::path next = path.string() + ".next";
  std::ofstream(next) << "+0 x" << rate << '\n';
  std::filesystem::rename(next, path);
}

}  // namespace

FastClock::FastClock() {
  static std::atomic<int> made{0};
  rate_ = std::filesystem::temp_directory_path() /
          ("quorvel-clock-" + std::to_string(getpid()) + "-" + std::to_string(made++));
  WriteRate(rate_, 1);
}

FastClock::~FastClock() {
  std::error_code ignored;
  std::filesystem::remove(rate_, ignored);
}

std::vector<std::string> FastClock::Run(const std::vector<std::string>& game) const {
  // faketime gives the processes the time base they share; its own setting,
  // which would take precedence over the file, is taken away again.
  std::vector<std::string> command{"/usr/bin/env",
                                   "NO_FAKE_STAT=1",
                                   FAKETIME_PROGRAM,
                                   "-f",
                                   "+0 x1",
                                   "/usr/bin/env",
                                   "-u",
                                   "FAKETIME",
                                   "FAKETIME_TIMESTAMP_FILE=" + rate_.string(),
                                   "FAKETIME_CACHE_DURATION=1"};
  command.insert(command.end(), game.begin(), game.end());
  return command;
}

void FastClock::SpeedUp() const {
  WriteRate(rate_, kClockRate);
}

}  // namespace quorvel::e2e
