#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/deadlines.h"
#include "tests/e2e/pixels.h"
#include "tests/e2e/x_session.h"

namespace quorvel::e2e {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Where the window's client area lies on the screen.
inline constexpr Rect kClientArea{136, 186, 688, 446};
// A point of that client area on the screen.
constexpr Point OnScreen(Point client) {
  return {kClientArea.x + client.x, kClientArea.y + client.y};
}

// The outcome of waiting for the screen to show something.
struct Awaited {
  bool met = false;
  Pixels shot;                 // the last grab of the client area, accepted or not
  SteadyClock::time_point at;  // when that grab was complete
};

class RunningGame;

// This process's environment as an X11 desktop gives it to the game: DISPLAY
// naming the server, and nothing of Wayland or of SDL's driver choice, so that the
// game picks its window system by itself, as a player starts it.
std::vector<std::string> X11DesktopEnvironment(const XSession& x);

// The game as built with this suite, or the command in QUORVEL_GAME_COMMAND (words
// separated by blanks, the program by its path), such as the Windows build under Wine.
std::vector<std::string> GameCommand();

// How a run is set up: the X server, what runs on it before the game, the
// game's environment and where its client area is expected on the screen.
struct GameSetup {
  XSession::Options screen = {};
  // On the fresh server, before the game starts: resources, monitors, a compositor.
  std::function<void(RunningGame&)> prepare = {};
  // The game's environment; by default an X11 desktop's (X11DesktopEnvironment).
  std::function<std::vector<std::string>(const XSession&)> environment = {};
  Rect clientArea = kClientArea;
  // Screen coordinates the pointer rests at before the game starts.
  Point parking{20, 20};
  // The game's command; empty for the game as built (or QUORVEL_GAME_COMMAND).
  std::vector<std::string> command = {};
  // Where the game's standard output and error go; inherited when empty.
  std::string gameOutput = {};
};

// One run of the real game on a server of its own. The pointer is parked
// outside the window before the game starts, so nothing moves over the window
// that the test did not move.
class RunningGame {
 public:
  RunningGame() : RunningGame(GameSetup{}) {}
  explicit RunningGame(const GameSetup& setup);

  XSession& X() { return x_; }
  // Starts a program that runs beside the game and ends after it.
  ChildProcess& StartBeside(const ChildProcess::Options& options);
  // Where the client area is on the screen; found by its pixels where the game
  // does not choose it. Grabs `screen` until `find` places the client area in it.
  const Rect& ClientArea() const { return clientArea_; }
  bool LocateClientArea(const Rect& screen,
                        const std::function<std::optional<Rect>(const Pixels&)>& find,
                        milliseconds deadline = kStartDeadline);

  // The root window's pixels around the client area (one pixel of margin, as far
  // as the screen reaches) before the game started, and where that is.
  const Pixels& RootAround() const { return rootAround_; }
  Rect AroundClient() const;
  SteadyClock::time_point StartedAt() const { return startedAt_; }

  Pixels Client() const { return x_.Grab(clientArea_); }
  Pixels Grab(const Rect& screen) const { return x_.Grab(screen); }
  // Client coordinates; the pointer jumps there in one movement.
  void MoveTo(Point client);
  // Moves there, then presses and releases the left button.
  void ClickAt(Point client);
  // Screen coordinates, anywhere on the screen.
  void MoveOnScreen(Point screen) { x_.MovePointer(screen); }
  void PressButton(unsigned button, XSession::Button state) { x_.PressButton(button, state); }
  pid_t GamePid() const { return game_->Pid(); }

  // Grabs the client area every 10 ms until `accept` takes a grab, `deadline`
  // passes or the game ends.
  Awaited AwaitClient(const std::function<bool(const Pixels&)>& accept,
                      milliseconds deadline = kDeadline);

  // Sends the game a signal, as a terminal, a session or a debugger would.
  void Signal(int signal) const;
  // Runs an X client (wmctrl, xdotool) against the game's display to its end.
  std::optional<ExitStatus> RunOnDisplay(std::vector<std::string> argv) const;

  std::optional<ExitStatus> WaitForExit(milliseconds deadline) {
    return game_->WaitForExit(deadline);
  }
  // "running", or how the game ended: for failure messages.
  std::string GameState();
  // The client area as the last wait saw it.
  const Pixels& LastSeen() const { return lastSeen_; }

 private:
  XSession::Options screen_;
  XSession x_;
  std::vector<std::unique_ptr<ChildProcess>> companions_;  // end after the game, before the server
  Rect clientArea_;
  Pixels rootAround_;
  SteadyClock::time_point startedAt_;
  Pixels lastSeen_;
  std::optional<ChildProcess> game_;  // last, so that it ends before its server
};

// The area around a client area that RootAround() covers, in screen coordinates.
inline Rect Around(const Rect& client) {
  return {client.x - 1, client.y - 1, client.w + 2, client.h + 2};
}

}  // namespace quorvel::e2e
