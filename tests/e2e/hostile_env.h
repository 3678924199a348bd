#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/pixels.h"

// What the hostile-environment table needs around a run of the game: files,
// the processes it may leave, read-only folders, a fonts configuration.
namespace quorvel::e2e {

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);
// Everything under `dir`, for a failure message.
std::string Listing(const std::filesystem::path& dir);

struct ProcStat {
  pid_t ppid = 0;
  pid_t session = 0;
  std::string command;  // " (zombie)" added for one that has ended but is not reaped
};
std::optional<ProcStat> StatOf(pid_t pid);

// Processes that this one adopted or started, or that live in the session that
// `leader` leads, apart from `known`. Only a real leader's session: processes
// whose session began outside this pid namespace show session 0.
std::vector<std::pair<pid_t, std::string>> Strays(pid_t leader, const std::set<pid_t>& known);

// `command` behind a bind mount of each folder onto itself, read-only, in a mount
// namespace of its own; its pid stays that of the command (no fork in between).
std::vector<std::string> ReadOnlyMounts(const std::vector<std::string>& dirs,
                                        std::vector<std::string> command);

// Why ReadOnlyMounts cannot work on this machine (no mount namespace of its own,
// as in a plain chroot whose root is no mount point), tried with `scratch` as the
// folder; empty where it works.
std::optional<std::string> ReadOnlyMountsUnavailable(const std::filesystem::path& scratch);

// A fonts.conf that offers only the fonts in `dir` and keeps their cache in
// `cacheDir`. Naming none would not keep fontconfig from writing one: it then
// writes into the system's cache folder (when it may, as root) or the user's.
std::string FontsConf(const std::string& dir, const std::string& cacheDir);

// The files of fontconfig's shared cache folders (the system's, and this
// process's user's) that name `scratch`, each after a space: caches written for
// fonts in a test's own folder, outside it. Empty when there are none.
std::string SharedFontCachesNaming(const std::filesystem::path& scratch);

// A TrueType font file with the table `tag` overwritten with zeros, in place.
void ZeroTable(const std::filesystem::path& font, const std::string& tag);

// A flood of pointer movements, as a client that sends XTest movements in a
// tight loop makes one: for `length`, as fast as the server `display` takes
// them, back and forth between the screen points `a` and `b`, with one movement
// to `midway` halfway through. With `stalled`, that process is stopped (SIGSTOP)
// from halfway for `stall`, as a machine too busy to run it would leave it, and
// the movement to `midway` comes last while it is stopped. It ends once the
// server has handled them all.
struct Flood {
  long movements = 0;
  std::chrono::steady_clock::time_point ended;
};
Flood FloodPointer(const std::string& display, std::chrono::milliseconds length, Point a, Point b,
                   Point midway, pid_t stalled = 0, std::chrono::milliseconds stall = {});

// The most memory the process `pid` has held resident (VmHWM), in KiB; -1 when
// it cannot be read.
long PeakResidentKiB(pid_t pid);
// The memory the process `pid` holds resident now (VmRSS), in KiB; -1 when it
// cannot be read.
long ResidentKiB(pid_t pid);

}  // namespace quorvel::e2e
