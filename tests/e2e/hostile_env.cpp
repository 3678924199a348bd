#include "tests/e2e/hostile_env.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/e2e/child_process.h"
#include "tests/e2e/deadlines.h"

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
  if (leader <= 1)
    return strays;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const pid_t pid = std::stoi(name);
    const std::optional<ProcStat> stat = StatOf(pid);
    if (!stat || known.contains(pid) || pid == getpid())
      continue;
    if (stat->ppid == getpid() || stat->session == leader)
      strays.emplace_back(pid, stat->command);
  }
  return strays;
}

std::vector<std::string> ReadOnlyMounts(const std::vector<std::string>& dirs,
                                        std::vector<std::string> command) {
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

std::string FontsConf(const std::string& dir, const std::string& cacheDir) {
  // No <cachedir>: fontconfig then reads the folder each time and writes no cache.
  const std::string cache = cacheDir.empty() ? "" : "<cachedir>" + cacheDir + "</cachedir>";
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>"
         "<dir>" +
         dir + "</dir>" + cache + "</fontconfig>\n";
}

void ZeroTable(const fs::path& font, const std::string& tag) {
  std::string bytes = ReadFile(font);
  const auto number = [&](std::size_t at, int size) {
    std::size_t value = 0;
    for (int i = 0; i < size && at + static_cast<std::size_t>(i) < bytes.size(); ++i)
      value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
  };
  // The table directory: a count at 4, then 16 bytes a table (tag, sum, offset, length).
  const std::size_t tables = number(4, 2);
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t entry = 12 + 16 * i;
    if (bytes.compare(entry, 4, tag) != 0)
      continue;
    const std::size_t offset = number(entry + 8, 4);
    const std::size_t length = number(entry + 12, 4);
    if (offset + length <= bytes.size())
      bytes.replace(offset, length, length, '\0');
  }
  std::ofstream(font, std::ios::binary) << bytes;
}

}  // namespace quorvel::e2e
