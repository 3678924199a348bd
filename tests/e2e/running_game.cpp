/*
 * Runs one game process on an X server of its own and lets a test drive it by pointer and judge it
 * by screen grabs. The constructor parks the pointer, runs the setup's preparation, grabs the
 * surroundings and only then starts the game. Client coordinates become screen coordinates through
 * the stored client area, which a search by pixels can replace. The two waits poll in the same
 * way: grab, judge, then give up at the deadline or once the game has ended.
 */
#include "tests/e2e/running_game.h"

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quorvel::e2e {
namespace {

// Often enough to see every 100 ms clock step and 200 ms field jump.
constexpr milliseconds kGrabEvery{10};

}  // namespace

std::vector<std::string> GameCommand() {
  const char* command = std::getenv("QUORVEL_GAME_COMMAND");
  if (command == nullptr || *command == '\0')
    return {QUORVEL_GAME};
  // Splits at whitespace only and gives quotes no meaning, so a path with a blank in it becomes
  // two arguments.
  std::istringstream words(command);
  std::vector<std::string> argv;
  for (std::string word; words >> word;)
    argv.push_back(word);
  return argv;
}

std::vector<std::string> X11DesktopEnvironment(const XSession& x) {
  std::vector<std::string> environment =
      EnvironmentWith(CurrentEnvironment(), "DISPLAY", x.DisplayName());
  for (const char* name : {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SDL_VIDEODRIVER"})
    environment = EnvironmentWithout(std::move(environment), name);
  return environment;
}

RunningGame::RunningGame(const GameSetup& setup)
    : screen_(setup.screen), x_(setup.screen), clientArea_(setup.clientArea) {
  // Away from the window, so the window does not appear under the pointer.
  x_.MovePointer(setup.parking);
  // No game process exists yet, so the callback must not call anything that reads game_, such as
  // AwaitClient or GameState.
  if (setup.prepare)
    setup.prepare(*this);
  // Grabbed after the preparation, so that whatever it put on the screen counts as background, and
  // before the game can draw.
  rootAround_ = x_.Grab(AroundClient());
  const std::vector<std::string> environment =
      setup.environment ? setup.environment(x_) : X11DesktopEnvironment(x_);
  startedAt_ = SteadyClock::now();
  const bool toFile = !setup.gameOutput.empty();
  game_.emplace(ChildProcess::Options{
      .argv = setup.command.empty() ? GameCommand() : setup.command,
      .environment = environment,
      .output = toFile ? ChildProcess::Output::ToFile : ChildProcess::Output::Inherit,
      .outputFile = setup.gameOutput,
  });
}

Rect RunningGame::AroundClient() const {
  const Rect around = Around(clientArea_);
  const int left = std::max(around.x, 0);
  const int top = std::max(around.y, 0);
  // A 688 x 446 client area at 0,0 has surroundings from -1,-1 to 689,447; cut at the screen's
  // edge they are 0,0 with size 689 x 447.
  return {left, top, std::min(around.Right(), screen_.width) - left,
          std::min(around.Bottom(), screen_.height) - top};
}

ChildProcess& RunningGame::StartBeside(const ChildProcess::Options& options) {
  // Held by pointer, so the returned reference stays good when the vector grows.
  companions_.push_back(std::make_unique<ChildProcess>(options));
  return *companions_.back();
}

bool RunningGame::LocateClientArea(const Rect& screen,
                                   const std::function<std::optional<Rect>(const Pixels&)>& find,
                                   milliseconds deadline) {
  const SteadyClock::time_point until = SteadyClock::now() + deadline;
  for (;;) {
    if (const std::optional<Rect> found = find(x_.Grab(screen))) {
      // The match is relative to the grab: found at 36,136 in a grab from 100,50, the area lies at
      // 136,186.
      clientArea_ = {screen.x + found->x, screen.y + found->y, found->w, found->h};
      return true;
    }
    if (SteadyClock::now() >= until || game_->Poll())
      return false;
    std::this_thread::sleep_for(kGrabEvery);
  }
}

void RunningGame::MoveTo(Point client) {
  x_.MovePointer({clientArea_.x + client.x, clientArea_.y + client.y});
}

void RunningGame::ClickAt(Point client) {
  MoveTo(client);
  x_.LeftButton(XSession::Button::Down);
  x_.LeftButton(XSession::Button::Up);
}

Awaited RunningGame::AwaitClient(const std::function<bool(const Pixels&)>& accept,
                                 milliseconds deadline) {
  const SteadyClock::time_point until = SteadyClock::now() + deadline;
  Awaited awaited;
  for (;;) {
    awaited.shot = Client();
    // Taken before the judging, so a slow accept does not make the grab look later than it was.
    awaited.at = SteadyClock::now();
    awaited.met = accept(awaited.shot);
    lastSeen_ = awaited.shot;
    // Tested after the grab, so even a zero deadline gets one look.
    if (awaited.met || awaited.at >= until || game_->Poll())
      return awaited;
    std::this_thread::sleep_for(kGrabEvery);
  }
}

void RunningGame::Signal(int signal) const {
  kill(game_->Pid(), signal);
}

std::optional<ExitStatus> RunningGame::RunOnDisplay(std::vector<std::string> argv) const {
  ChildProcess client(ChildProcess::Options{
      .argv = std::move(argv),
      .environment = EnvironmentWith(CurrentEnvironment(), "DISPLAY", x_.DisplayName()),
      .output = ChildProcess::Output::Discard});
  return client.WaitForExit(kDeadline);
}

std::string RunningGame::GameState() {
  const std::optional<ExitStatus> status = game_->Poll();
  return status ? "the game " + status->Describe() : "the game is running";
}

}  // namespace quorvel::e2e
