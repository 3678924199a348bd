#include "tests/e2e/running_game.h"

#include <signal.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quorvel::e2e {
namespace {

// Often enough to see every 100 ms clock step and 200 ms field jump.
constexpr milliseconds kGrabEvery{10};
constexpr milliseconds kHelperDeadline{5000};

Point OnScreen(Point client) {
  return {kClientArea.x + client.x, kClientArea.y + client.y};
}

}  // namespace

RunningGame::RunningGame(const Options& options) {
  // By default away from the window, so the window does not appear under the pointer.
  x_.MovePointer(options.parking);
  rootAround_ = x_.Grab(kAroundClient);
  std::vector<std::string> environment =
      EnvironmentWith(CurrentEnvironment(), "DISPLAY", x_.DisplayName());
  if (options.windowManagerConfig) {
    windowManager_.emplace(ChildProcess::Options{
        .argv = {OPENBOX_PROGRAM, "--config-file", *options.windowManagerConfig},
        .environment = environment,
        .output = ChildProcess::Output::Discard});
    if (!x_.AwaitWindowManager(kStartDeadline))
      throw std::runtime_error("the window manager did not take the display");
  }
  environment = EnvironmentWith(std::move(environment), "SDL_VIDEODRIVER", "x11");
  startedAt_ = SteadyClock::now();
  game_.emplace(ChildProcess::Options{.argv = {QUORVEL_GAME}, .environment = environment});
}

void RunningGame::MoveTo(Point client) {
  x_.MovePointer(OnScreen(client));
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
    awaited.at = SteadyClock::now();
    awaited.met = accept(awaited.shot);
    lastSeen_ = awaited.shot;
    if (awaited.met || awaited.at >= until || game_->Poll())
      return awaited;
    std::this_thread::sleep_for(kGrabEvery);
  }
}

void RunningGame::Signal(int signal) const {
  kill(game_->Pid(), signal);
}

std::optional<ExitStatus> RunningGame::RunOnDisplay(std::vector<std::string> argv) const {
  ChildProcess helper(ChildProcess::Options{
      .argv = std::move(argv),
      .environment = EnvironmentWith(CurrentEnvironment(), "DISPLAY", x_.DisplayName()),
      .output = ChildProcess::Output::Discard});
  return helper.WaitForExit(kHelperDeadline);
}

std::string RunningGame::GameState() {
  const std::optional<ExitStatus> status = game_->Poll();
  return status ? "the game " + status->Describe() : "the game is running";
}

}  // namespace quorvel::e2e
