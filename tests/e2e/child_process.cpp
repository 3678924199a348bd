#include "tests/e2e/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace quorvel::e2e {
namespace {

constexpr std::chrono::milliseconds kPollEvery{10};
constexpr std::chrono::milliseconds kGraceOnStop{2000};

std::vector<char*> CStrings(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (const std::string& s : strings)
    pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// In the forked child: the file at `path`, created afresh, becomes `fd`.
void RedirectTo(const std::string& path, int fd) {
  if (path.empty())
    return;
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file >= 0)
    dup2(file, fd);
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void BecomeChild(const ChildProcess::Options& options, char* const* argv,
                              char* const* envp, pid_t parent) {
  // A crashed test must not leave its server or game running.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent)
    _exit(127);
  if (options.output != ChildProcess::Output::Inherit) {
    const bool toFile = options.output == ChildProcess::Output::ToFile;
    const int sink = toFile ? open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                            : open("/dev/null", O_WRONLY);
    if (sink < 0)
      _exit(127);
    dup2(sink, STDOUT_FILENO);
    dup2(sink, STDERR_FILENO);
  }
  RedirectTo(options.stdoutPath, STDOUT_FILENO);
  RedirectTo(options.stderrPath, STDERR_FILENO);
  // Else a process group of its own: the test runner's group may be orphaned (its
  // parent in another session, as under a CI runner), and there the kernel hangs
  // up every member, whenever any process of the group ends while one of them is
  // stopped, as the tests stop the game to stall it.
  if (options.ownSession)
    setsid();
  else
    setpgid(0, 0);
  if (options.descriptorLimit >= 0) {
    // Under a limit, what the test runner left open would count against it.
    if (options.inheritedFd < 0) {
      close_range(3, ~0U, 0);
    } else {
      close_range(3, static_cast<unsigned>(options.inheritedFd) - 1, 0);
      close_range(static_cast<unsigned>(options.inheritedFd) + 1, ~0U, 0);
    }
    const rlimit limit{static_cast<rlim_t>(options.descriptorLimit),
                       static_cast<rlim_t>(options.descriptorLimit)};
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  if (options.inheritedFd >= 0)
    fcntl(options.inheritedFd, F_SETFD, 0);
  if (options.closeStandardStreams) {
    close(STDIN_FILENO);
    close(STDOUT_FILENO);
    close(STDERR_FILENO);
  }
  execve(argv[0], argv, envp);
  _exit(127);
}

}  // namespace

bool ExitStatus::Exited() const {
  return WIFEXITED(raw);
}

int ExitStatus::Code() const {
  return WEXITSTATUS(raw);
}

std::string ExitStatus::Describe() const {
  if (WIFEXITED(raw))
    return "exited with status " + std::to_string(WEXITSTATUS(raw));
  if (WIFSIGNALED(raw))
    return std::string("killed by signal ") + strsignal(WTERMSIG(raw));
  return "ended with raw status " + std::to_string(raw);
}

ChildProcess::ChildProcess(const Options& options) {
  if (options.argv.empty())
    throw std::invalid_argument("no program to start");
  // Built before fork: the child must not allocate.
  const std::vector<char*> argv = CStrings(options.argv);
  const std::vector<char*> envp = CStrings(options.environment);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0)
    throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0)
    BecomeChild(options, argv.data(), envp.data(), parent);
}

ChildProcess::~ChildProcess() {
  Stop();
}

std::optional<ExitStatus> ChildProcess::Poll() {
  if (status_ || pid_ < 0)
    return status_;
  int raw = 0;
  if (waitpid(pid_, &raw, WNOHANG) == pid_)
    status_ = ExitStatus{raw};
  return status_;
}

std::optional<ExitStatus> ChildProcess::WaitForExit(std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!Poll() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(kPollEvery);
  return status_;
}

void ChildProcess::Signal(int signal) {
  if (pid_ >= 0 && !Poll())
    kill(pid_, signal);
}

void ChildProcess::Stop() {
  if (pid_ < 0 || Poll())
    return;
  kill(pid_, SIGTERM);
  if (WaitForExit(kGraceOnStop))
    return;
  kill(pid_, SIGKILL);
  int raw = 0;
  if (waitpid(pid_, &raw, 0) == pid_)
    status_ = ExitStatus{raw};
}

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry)
    environment.emplace_back(*entry);
  return environment;
}

std::vector<std::string> EnvironmentWith(std::vector<std::string> environment,
                                         const std::string& name, const std::string& value) {
  const std::string prefix = name + "=";
  std::erase_if(environment, [&](const std::string& entry) { return entry.starts_with(prefix); });
  environment.push_back(prefix + value);
  return environment;
}

std::vector<std::string> EnvironmentWithHome(const std::filesystem::path& home) {
  std::filesystem::create_directories(home);
  return EnvironmentWith(EnvironmentWith(CurrentEnvironment(), "HOME", home.string()),
                         "XDG_CACHE_HOME", (home / ".cache").string());
}

std::vector<std::string> EnvironmentWithout(std::vector<std::string> environment,
                                            const std::string& name) {
  const std::string prefix = name + "=";
  std::erase_if(environment, [&](const std::string& entry) { return entry.starts_with(prefix); });
  return environment;
}

}  // namespace quorvel::e2e
