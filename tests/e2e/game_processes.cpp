/*
 * Finds the processes that make up a started game by reading /proc, adds up their processor time
 * and sends them signals. GameProcesses takes one snapshot of the process table, follows parent
 * links outwards from the started process, then adds Wine loaders that share its session and
 * WINEPREFIX. CpuSeconds and SignalEach work on such a list. A /proc file that cannot be opened
 * reads as empty text, which the parsers turn into no fields or no value.
 */
#include "tests/e2e/game_processes.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

namespace quorvel::e2e {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The fields of /proc/PID/stat after the command's closing parenthesis, which
// may itself hold blanks and parentheses: field 3 (the state) comes first.
std::vector<std::string> StatFields(pid_t pid) {
  const std::string text = ReadAll("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 > text.size())
    return {};
  // Skips the parenthesis and the blank after it, so index n holds field n + 3: "12 (a) b) S 1 7
  // 9" gives S, 1, 7, 9, with the parent at 1 and the session at 3.
  std::istringstream words(text.substr(close + 2));
  return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

struct ProcessInfo {
  pid_t pid = 0;
  pid_t parent = 0;
  pid_t session = 0;
};

std::optional<ProcessInfo> Info(pid_t pid) {
  const std::vector<std::string> fields = StatFields(pid);
  if (fields.size() < 4)
    return std::nullopt;
  return ProcessInfo{pid, static_cast<pid_t>(std::stol(fields[1])),
                     static_cast<pid_t>(std::stol(fields[3]))};
}

std::vector<ProcessInfo> AllProcesses() {
  std::vector<ProcessInfo> all;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // The digit check also keeps std::stol from throwing on a name such as "self".
    if (name.empty() || !std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    if (const std::optional<ProcessInfo> info = Info(static_cast<pid_t>(std::stol(name))))
      all.push_back(*info);
  }
  return all;
}

// The value of `name` in the process's environment as it was started.
std::optional<std::string> EnvironmentValue(pid_t pid, const std::string& name) {
  const std::string environment = ReadAll("/proc/" + std::to_string(pid) + "/environ");
  const std::string prefix = name + "=";
  std::size_t at = 0;
  while (at < environment.size()) {
    // A NUL ends each entry; min turns npos into the text's size where the last one lacks it.
    const std::size_t end = std::min(environment.find('\0', at), environment.size());
    if (environment.compare(at, prefix.size(), prefix) == 0)
      return environment.substr(at + prefix.size(), end - at - prefix.size());
    at = end + 1;
  }
  return std::nullopt;
}

// Wine's loader (wine64, wine64-preloader) runs every Windows program; its server
// is wineserver.
bool RunsWinesLoader(pid_t pid) {
  std::error_code error;
  const std::string program =
      std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error)
          .filename()
          .string();
  return !error && program.starts_with("wine") && !program.starts_with("wineserver");
}

}  // namespace

std::vector<pid_t> GameProcesses(pid_t started) {
  const std::vector<ProcessInfo> all = AllProcesses();
  std::vector<pid_t> game{started};
  // Descendants: a child's parent comes before it in `game` once found.
  for (bool grew = true; grew;) {
    // /proc may list a child before its parent, so passes repeat until one adds nothing. From 10,
    // with 30 (child of 20) listed before 20 (child of 10), the first pass adds 20, the second 30,
    // the third none.
    grew = false;
    for (const ProcessInfo& p : all) {
      if (std::ranges::count(game, p.parent) > 0 && std::ranges::count(game, p.pid) == 0) {
        game.push_back(p.pid);
        grew = true;
      }
    }
  }
  const std::optional<ProcessInfo> first = Info(started);
  const std::optional<std::string> prefix = EnvironmentValue(started, "WINEPREFIX");
  if (!first || !prefix)
    return game;
  for (const ProcessInfo& p : all) {
    // `prefix` holds a value here, so a process without WINEPREFIX cannot match.
    if (p.session == first->session && std::ranges::count(game, p.pid) == 0 &&
        RunsWinesLoader(p.pid) && EnvironmentValue(p.pid, "WINEPREFIX") == prefix)
      game.push_back(p.pid);
  }
  return game;
}

double CpuSeconds(const std::vector<pid_t>& processes) {
  long ticks = 0;
  for (const pid_t pid : processes) {
    // Fields 14 and 15: user and system time in clock ticks.
    const std::vector<std::string> fields = StatFields(pid);
    // Field 15 sits at index 12, hence at least 13 entries.
    if (fields.size() >= 13)
      ticks += std::stol(fields[11]) + std::stol(fields[12]);
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void SignalEach(const std::vector<pid_t>& processes, int signal) {
  // The result of kill is not looked at, so a process already gone does not keep the rest from
  // their signal.
  for (const pid_t pid : processes)
    kill(pid, signal);
}

}  // namespace quorvel::e2e
