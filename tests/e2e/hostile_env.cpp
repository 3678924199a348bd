/*
 * Prepares and inspects what surrounds a run of the game, working mostly through /proc, small
 * files and helper processes. The process queries build on one another: ReadFile turns a vanished
 * process into empty text, StatOf turns that into no value, and Strays skips it, so a scan
 * tolerates processes ending under it. ReadOnlyMounts only builds a command line, which
 * ReadOnlyMountsUnavailable tries out on a harmless program first. FloodPointer alone acts on a
 * live display, and can stop and resume another process while it does so.
 */
#include "tests/e2e/hostile_env.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "tests/e2e/child_process.h"
#include "tests/e2e/deadlines.h"
#include "tests/e2e/x_session.h"

namespace quorvel::e2e {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  // A process that ends between the open and the read makes its /proc files fail with ESRCH,
  // which the stream reports by throwing: such a file reads as empty, like one already gone.
  try {
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  } catch (const std::ios_base::failure&) {
    return {};
  }
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

// Puts a space before each path, so the result can follow a label directly. A missing or
// unreadable folder ends the walk without throwing, and what was gathered up to then is returned.
std::string Listing(const fs::path& dir) {
  std::string listing;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::end(it);
       it.increment(error)) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about " " + string.
    listing += ' ';
    listing += it->path().string();
  }
  return listing;
}

std::optional<ProcStat> StatOf(pid_t pid) {
  const std::string text = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The command name may itself hold spaces and parentheses, so it runs from the first '(' to the
  // last ')'. In "42 (a) b) S 1 42 42" these are at 3 and 8: the command is "a) b", and the fields
  // are read from 10, the state letter.
  const std::size_t open = text.find('(');
  const std::size_t close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos)
    return std::nullopt;
  std::istringstream rest(text.substr(close + 2));
  char state = 0;
  ProcStat stat{.command = text.substr(open + 1, close - open - 1)};
  pid_t group = 0;
  rest >> state >> stat.ppid >> group >> stat.session;
  if (state == 'Z')
    stat.command += " (zombie)";
  return stat;
}

std::vector<std::pair<pid_t, std::string>> Strays(pid_t leader, const std::set<pid_t>& known) {
  std::vector<std::pair<pid_t, std::string>> strays;
  // A caller whose game never started passes 0, which would otherwise match every process that
  // shows session 0.
  if (leader <= 1)
    return strays;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const pid_t pid = std::stoi(name);
    const std::optional<ProcStat> stat = StatOf(pid);
    // No value means that the process ended after the folder was listed.
    if (!stat || known.contains(pid) || pid == getpid())
      continue;
    // The parent test finds orphans only if the caller has made itself their reaper; the session
    // test finds those that still have another parent.
    if (stat->ppid == getpid() || stat->session == leader)
      strays.emplace_back(pid, stat->command);
  }
  return strays;
}

std::vector<std::string> ReadOnlyMounts(const std::vector<std::string>& dirs,
                                        std::vector<std::string> command) {
  // The shell takes "sh" as $0, then mounts and shifts folders until it meets "--". With the
  // folder /a and the command /bin/true, its arguments are "/a -- /bin/true": /a is mounted, "--"
  // is dropped and /bin/true replaces the shell. Each folder is first bound onto itself because
  // only a mount point can be remounted read-only. A failed mount exits with 126, so the command
  // never runs with a writable folder.
  std::vector<std::string> argv{"/usr/bin/unshare",
                                "-m",
                                "--",
                                "/bin/sh",
                                "-c",
                                "while [ \"$1\" != -- ]; do mount --bind \"$1\" \"$1\" && "
                                "mount -o remount,bind,ro \"$1\" || exit 126; shift; done; "
                                "shift; exec \"$@\"",
                                "sh"};
  argv.insert(argv.end(), dirs.begin(), dirs.end());
  argv.push_back("--");
  argv.insert(argv.end(), command.begin(), command.end());
  return argv;
}

std::optional<std::string> ReadOnlyMountsUnavailable(const std::filesystem::path& scratch) {
  const std::filesystem::path said = scratch / "mounts-stderr";
  ChildProcess probe(
      ChildProcess::Options{.argv = ReadOnlyMounts({scratch.string()}, {"/bin/true"}),
                            .environment = {"PATH=/usr/bin:/bin"},
                            .stderrPath = said.string()});
  const std::optional<ExitStatus> status = probe.WaitForExit(kExitDeadline);
  // Anything but a clean exit counts as unavailable, including no exit within the deadline, which
  // leaves `status` empty.
  if (status && status->Exited() && status->Code() == 0)
    return std::nullopt;
  std::string why = ReadFile(said);
  while (!why.empty() && why.back() == '\n')
    why.pop_back();
  return "missing precondition: this machine gives the test no mount namespace of its own for "
         "read-only folders (unshare -m, then mount --bind; in a plain chroot, bind-mount its "
         "root onto itself first): " +
         (status ? status->Describe() : std::string("did not end")) + ": " + why;
}

// Both paths enter the XML unescaped, so they must hold no markup characters such as '&' or '<'.
std::string FontsConf(const std::string& dir, const std::string& cacheDir) {
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>"
         "<dir>" +
         dir + "</dir><cachedir>" + cacheDir + "</cachedir></fontconfig>\n";
}

std::string SharedFontCachesNaming(const fs::path& scratch) {
  // Debian's fontconfig falls back to these two; a cache file holds its font
  // folder's path as plain text.
  std::vector<fs::path> folders{"/var/cache/fontconfig"};
  // A variable set to nothing counts as unset; HOME matters only when XDG_CACHE_HOME gives no
  // folder.
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache != '\0')
    folders.push_back(fs::path(cache) / "fontconfig");
  else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    folders.push_back(fs::path(home) / ".cache" / "fontconfig");
  std::string found;
  for (const fs::path& folder : folders) {
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::end(it);
         it.increment(error)) {
      if (it->is_regular_file(error) &&
          ReadFile(it->path()).find(scratch.string()) != std::string::npos) {
        found += ' ';
        found += it->path().string();
      }
    }
  }
  return found;
}

void ZeroTable(const fs::path& font, const std::string& tag) {
  std::string bytes = ReadFile(font);
  // Reads `size` bytes from `at`, most significant first, as TrueType stores numbers: 0x01 0x02
  // gives 258. It stops at the end of the file.
  const auto number = [&](std::size_t at, int size) {
    std::size_t value = 0;
    for (int i = 0; i < size && at + static_cast<std::size_t>(i) < bytes.size(); ++i)
      value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
  };
  // The table directory: a count at 4, then 16 bytes a table (tag, sum, offset, length).
  const std::size_t tables = number(4, 2);
  for (std::size_t i = 0; i < tables; ++i) {
    // The second table's entry, i = 1, starts at 28, with its offset at 36 and its length at 40.
    const std::size_t entry = 12 + 16 * i;
    if (bytes.compare(entry, 4, tag) != 0)
      continue;
    const std::size_t offset = number(entry + 8, 4);
    const std::size_t length = number(entry + 12, 4);
    // A table reaching past the end is left alone. The replacement has the same length, so every
    // other table stays where the directory says.
    if (offset + length <= bytes.size())
      bytes.replace(offset, length, length, '\0');
  }
  std::ofstream(font, std::ios::binary) << bytes;
}

Flood FloodPointer(const std::string& display, std::chrono::milliseconds length, Point a, Point b,
                   Point midway, pid_t stalled, std::chrono::milliseconds stall) {
  // A connection of its own, as another client's would be.
  const DisplayHandle connection(XOpenDisplay(display.c_str()));
  if (!connection)
    throw std::runtime_error("cannot connect to " + display + " to flood it");
  Display* x = connection.get();
  const int screen = DefaultScreen(x);
  const auto start = std::chrono::steady_clock::now();
  // For a length of 12 s and a stall of 5 s, the process stops at about 6 s and resumes at about
  // 11 s, leaving a second of flood. The stall must be shorter than half the length, or the loop
  // ends before `midway` is sent.
  const auto half = start + length / 2;
  const auto end = start + length;
  bool midwayDone = false;
  std::optional<std::chrono::steady_clock::time_point> stoppedUntil;
  // Whatever happens here, the process runs again.
  struct Resume {
    pid_t pid;
    ~Resume() {
      // A pid of 0 would signal this process's whole group. A second SIGCONT to a process already
      // running does nothing.
      if (pid != 0)
        kill(pid, SIGCONT);
    }
  } resume{stalled};
  Flood flood;
  // Batches between flushes: Xlib writes when its buffer fills, the server reads
  // as fast as it can, and this client blocks whenever the server falls behind.
  constexpr int kBatch = 256;
  while (std::chrono::steady_clock::now() < end) {
    for (int i = 0; i < kBatch; ++i, ++flood.movements) {
      // The running count picks the target, so the pointer keeps alternating across batches.
      const Point& to = flood.movements % 2 == 0 ? a : b;
      XTestFakeMotionEvent(x, screen, to.x, to.y, CurrentTime);
    }
    const auto now = std::chrono::steady_clock::now();
    // Stops the process once at most: `stoppedUntil` bars a second stop, and if SIGSTOP fails, the
    // check below sends `midway` in this same pass.
    if (stalled != 0 && !stoppedUntil && !midwayDone && now >= half) {
      if (kill(stalled, SIGSTOP) == 0)
        stoppedUntil = now + stall;
    }
    // Last before the stall ends: the far end of what the server kept meanwhile.
    if (!midwayDone && now >= stoppedUntil.value_or(half)) {
      XTestFakeMotionEvent(x, screen, midway.x, midway.y, CurrentTime);
      ++flood.movements;
      midwayDone = true;
      if (stoppedUntil) {
        // Waits until the server has handled `midway`; merely buffered here, it could reach the
        // server after the process runs again.
        XSync(x, False);
        kill(stalled, SIGCONT);
      }
    }
    XFlush(x);
  }
  // The end is timed after this round trip, so it does not precede the handling of movements still
  // in the buffer.
  XSync(x, False);
  flood.ended = std::chrono::steady_clock::now();
  return flood;
}

namespace {

// A field of /proc/<pid>/status in KiB, such as "VmHWM:"; -1 when it cannot be read.
long StatusKiB(pid_t pid, std::string_view field) {
  std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  while (std::getline(status, line)) {
    // From "VmHWM:   20480 kB" the number parser gets "   20480 kB", skips the blanks and stops at
    // the unit, giving 20480. A process that is gone has no lines, and a zombie no memory fields,
    // so both end in -1.
    if (line.starts_with(field))
      return std::stol(line.substr(field.size()));
  }
  return -1;
}

}  // namespace

long PeakResidentKiB(pid_t pid) {
  return StatusKiB(pid, "VmHWM:");
}

long ResidentKiB(pid_t pid) {
  return StatusKiB(pid, "VmRSS:");
}

}  // namespace quorvel::e2e
