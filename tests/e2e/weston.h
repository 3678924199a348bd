#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/pixels.h"
#include "tests/e2e/running_game.h"
#include "tests/e2e/x_session.h"

namespace quorvel::e2e {

// What the tests under weston share: the compositor runs nested on the test's
// own Xvfb with its X11 back end, each of its outputs an X window there.

// A directory of our own (mode 0700, as a runtime directory must be), removed
// with everything in it when it goes.
class RuntimeDirectory {
 public:
  RuntimeDirectory();
  ~RuntimeDirectory();
  RuntimeDirectory(const RuntimeDirectory&) = delete;
  RuntimeDirectory& operator=(const RuntimeDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// How weston starts nested on `x`: its X11 back end drawing with pixman, never
// idle, listening on `socket` in `runtime`, then `arguments`; its output dropped.
ChildProcess::Options NestedWeston(const XSession& x, const RuntimeDirectory& runtime,
                                   const std::string& socket,
                                   std::vector<std::string> arguments = {});

// Waits until that weston listens on its socket; throws when it ended or took
// longer than a start may.
void AwaitWeston(ChildProcess& weston, const RuntimeDirectory& runtime, const std::string& socket);

// This process's environment as a Wayland desktop on that weston gives it to the
// game: no DISPLAY, weston's runtime directory and socket, and nothing of SDL's
// driver choice or of the desktop the tests run in (sway's socket, its name).
// In a sanitizer build leaks are not judged: SDL 2.26's Wayland driver,
// libdecor and Mesa's EGL leave allocations behind at exit, in stacks that name
// none of our code.
std::vector<std::string> WestonGameEnvironment(const RuntimeDirectory& runtime,
                                               const std::string& socket);

// One nested weston for a test's game, and what goes with it: a runtime
// directory of its own, a socket named for the test, a weston.ini without
// animations (every frame read is then the game's own) and a file beside the
// runtime directory for the game's output, its Wayland protocol log.
class GameWeston {
 public:
  // `name` tells this test's socket and log apart: quorvel-NAME-PID.
  explicit GameWeston(const std::string& name);

  // Starts weston beside `game`, nested on its Xvfb, with `outputs` after the
  // [shell] section of its weston.ini and `arguments` after its own, and waits
  // until it listens.
  ChildProcess& Start(RunningGame& game, const std::string& outputs,
                      std::vector<std::string> arguments);
  // The game's environment on it (WestonGameEnvironment), its protocol logged.
  std::vector<std::string> GameEnvironment() const;

  const RuntimeDirectory& Runtime() const { return runtime_; }
  const std::string& Socket() const { return socket_; }
  const std::filesystem::path& LogPath() const { return log_; }
  std::string Log() const;
  // Keeps the log of a failed test, saying where it is; removes it otherwise.
  void KeepLogIf(bool failed) const;

 private:
  RuntimeDirectory runtime_;
  std::string socket_;
  std::filesystem::path config_;
  std::filesystem::path log_;
};

// The game's client area, drawn at `scale`, in a grab of one of weston's
// outputs: the form's width where the aqua is, its top where the bands and field
// begin above that, and showing the rows that are aqua in every layout.
std::optional<Rect> FindClient(const Pixels& output, int scale);

}  // namespace quorvel::e2e
