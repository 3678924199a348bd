#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::e2e {

// How a finished child ended, as waitpid reports it.
struct ExitStatus {
  int raw = 0;
  bool Exited() const;
  int Code() const;  // valid when Exited()
  std::string Describe() const;
};

// A program started with fork and exec. It is asked to end (SIGTERM, then
// SIGKILL) and reaped when its owner goes, so no test leaves a process behind.
class ChildProcess {
 public:
  enum class Output { Inherit, Discard, ToFile };

  struct Options {
    std::vector<std::string> argv;
    std::vector<std::string> environment;  // "NAME=value" each, the whole environment
    Output output = Output::Inherit;
    std::string outputFile = {};  // for ToFile: standard output and error both go there
    int inheritedFd = -1;         // a descriptor the child keeps across exec, or -1
    std::string stdoutPath{};     // when set, the child's stdout goes to this file, created afresh
    std::string stderrPath{};     // the same for stderr
    bool ownSession = false;      // the child leads a new session and process group
    int descriptorLimit = -1;     // RLIMIT_NOFILE for the child, which then gets only
                                  // fds 0-2 (and inheritedFd); -1 inherits both
    bool closeStandardStreams = false;  // the child starts with fds 0, 1 and 2 closed
  };

  explicit ChildProcess(const Options& options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // Waits up to `deadline` for the child to end on its own; its status once it has.
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds deadline);
  // Whether it has ended, without waiting.
  std::optional<ExitStatus> Poll();
  // Sends `signal` while the child has not been reaped.
  void Signal(int signal);

 private:
  void Stop();

  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
};

// The environment of this process with `name` set to `value` (replacing it if present).
std::vector<std::string> EnvironmentWith(std::vector<std::string> environment,
                                         const std::string& name, const std::string& value);
// The same without `name`.
std::vector<std::string> EnvironmentWithout(std::vector<std::string> environment,
                                            const std::string& name);
std::vector<std::string> CurrentEnvironment();
// This process's environment with `home` (made here) as HOME and its .cache as
// XDG_CACHE_HOME: for a window manager, which keeps its log and sessions there.
std::vector<std::string> EnvironmentWithHome(const std::filesystem::path& home);

}  // namespace quorvel::e2e
