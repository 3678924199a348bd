#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "tests/e2e/child_process.h"
#include "tests/e2e/pixels.h"
#include "tests/e2e/x_session.h"

namespace quorvel::e2e {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Where the window's client area lies on the screen.
inline constexpr Rect kClientArea{136, 186, 688, 446};
// How long any state may take to show. Generous, since a loaded machine may be
// slow to start a server and a game; a state that shows sooner ends the wait.
inline constexpr milliseconds kDeadline{5000};
inline constexpr milliseconds kStartDeadline{15000};

// The outcome of waiting for the screen to show something.
struct Awaited {
  bool met = false;
  Pixels shot;                 // the last grab of the client area, accepted or not
  SteadyClock::time_point at;  // when that grab was complete
};

// One run of the real game on a server of its own. The pointer is parked
// outside the window before the game starts, so nothing moves over the window
// that the test did not move.
class RunningGame {
 public:
  struct Options {
    // Where the pointer rests, on the screen, when the game starts.
    Point parking{20, 20};
    // A window manager of our own (openbox) with this rc.xml, started first.
    std::optional<std::string> windowManagerConfig;
  };

  RunningGame() : RunningGame(Options{}) {}
  explicit RunningGame(const Options& options);

  // The root window's pixels around the client area (one pixel of margin)
  // before the game started.
  const Pixels& RootAround() const { return rootAround_; }
  SteadyClock::time_point StartedAt() const { return startedAt_; }

  Pixels Client() const { return x_.Grab(kClientArea); }
  Pixels Grab(const Rect& screen) const { return x_.Grab(screen); }
  // Client coordinates; the pointer jumps there in one movement.
  void MoveTo(Point client);
  // Moves there, then presses and releases the left button.
  void ClickAt(Point client);

  // Grabs the client area every 10 ms until `accept` takes a grab, `deadline`
  // passes or the game ends.
  Awaited AwaitClient(const std::function<bool(const Pixels&)>& accept,
                      milliseconds deadline = kDeadline);

  std::optional<ExitStatus> WaitForExit(milliseconds deadline) {
    return game_->WaitForExit(deadline);
  }
  // Sends the game a signal, as a terminal, a session or a debugger would.
  void Signal(int signal) const;
  // Runs a helper program (wmctrl, xdotool) against the game's display.
  std::optional<ExitStatus> RunOnDisplay(std::vector<std::string> argv) const;
  XSession& X() { return x_; }
  // "running", or how the game ended: for failure messages.
  std::string GameState();
  // The client area as the last wait saw it.
  const Pixels& LastSeen() const { return lastSeen_; }

 private:
  XSession x_;
  std::optional<ChildProcess> windowManager_;
  Pixels rootAround_;
  SteadyClock::time_point startedAt_;
  Pixels lastSeen_;
  std::optional<ChildProcess> game_;  // last, so that it ends before its server
};

// The area around the client area that RootAround() covers, in screen coordinates.
inline constexpr Rect kAroundClient{kClientArea.x - 1, kClientArea.y - 1, kClientArea.w + 2,
                                    kClientArea.h + 2};

}  // namespace quorvel::e2e
