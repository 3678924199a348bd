// Starts an installed game on an Xvfb of its own and checks it the way a player
// would: it draws the stored layout at its place, and its "X" ends it with
// status 0. The command to start it is given whole, so that it can run inside
// another root (chroot DIR /usr/games/quorvel). Prints one line: what it saw.

#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/bands.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/running_game.h"
#include "tests/e2e/x_session.h"

namespace quorvel::e2e {
namespace {

constexpr Point kParking{20, 20};
constexpr Point kOnCloseMark{677, 17};
constexpr milliseconds kGrabEvery{20};

int Fail(const std::string& why) {
  std::cout << "installed game: " << why << '\n';
  return 1;
}

int Probe(const std::vector<std::string>& command) {
  XSession x;
  x.MovePointer(kParking);
  // Only what the game needs, so nothing of this machine's environment reaches it.
  ChildProcess game(ChildProcess::Options{
      .argv = command,
      .environment = {"DISPLAY=" + x.DisplayName(), "PATH=/usr/local/bin:/usr/bin:/bin:/usr/games",
                      "LANG=C.UTF-8"},
  });
  const auto until = std::chrono::steady_clock::now() + kStartDeadline;
  Pixels shot = x.Grab(kClientArea);
  while (!ShowsStoredLayout(shot)) {
    if (const std::optional<ExitStatus> status = game.Poll())
      return Fail("ended before showing its window: " + status->Describe());
    if (std::chrono::steady_clock::now() >= until)
      return Fail("no stored layout in time; column 300: " +
                  Describe(shot.Column(300, 0, kClientHeight - 1)));
    std::this_thread::sleep_for(kGrabEvery);
    shot = x.Grab(kClientArea);
  }
  x.MovePointer({kClientArea.x + kOnCloseMark.x, kClientArea.y + kOnCloseMark.y});
  x.LeftButton(XSession::Button::Down);
  x.LeftButton(XSession::Button::Up);
  const std::optional<ExitStatus> status = game.WaitForExit(kExitDeadline);
  if (!status)
    return Fail("showed the stored layout but did not end on a click on its X");
  if (!status->Exited() || status->Code() != 0)
    return Fail("showed the stored layout, then on its X " + status->Describe());
  std::cout << "installed game: showed the stored layout, and its X ended it with status 0\n";
  return 0;
}

}  // namespace
}  // namespace quorvel::e2e

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::cerr << "usage: " << argv[0] << " /absolute/path/of/program [argument...]\n";
    return 2;
  }
  try {
    return quorvel::e2e::Probe(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::cerr << "installed game: " << error.what() << '\n';
    return 1;
  }
}
