#include "tests/e2e/running_game.h"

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
// Away from the window, so the window does not appear under the pointer.
constexpr Point kParking{20, 20};

// The game as built with this suite, or the command in QUORVEL_GAME_COMMAND (words
// separated by blanks, the program by its path), such as "/usr/bin/wine quorvel.exe"
// for the Windows build.
std::vector<std::string> GameCommand() {
  const char* command = std::getenv("QUORVEL_GAME_COMMAND");
  if (command == nullptr || *command == '\0')
    return {QUORVEL_GAME};
  std::istringstream words(command);
  std::vector<std::string> argv;
  for (std::string word; words >> word;)
    argv.push_back(word);
  return argv;
}

Point OnScreen(Point client) {
  return {kClientArea.x + client.x, kClientArea.y + client.y};
}

}  // namespace

RunningGame::RunningGame() {
  x_.MovePointer(kParking);
  rootAround_ = x_.Grab(kAroundClient);
  std::vector<std::string> environment =
      EnvironmentWith(CurrentEnvironment(), "DISPLAY", x_.DisplayName());
  environment = EnvironmentWith(std::move(environment), "SDL_VIDEODRIVER", "x11");
  startedAt_ = SteadyClock::now();
  game_.emplace(ChildProcess::Options{.argv = GameCommand(), .environment = environment});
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

std::string RunningGame::GameState() {
  const std::optional<ExitStatus> status = game_->Poll();
  return status ? "the game " + status->Describe() : "the game is running";
}

}  // namespace quorvel::e2e
