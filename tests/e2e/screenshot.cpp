// Takes the README's picture of the window: starts the game as built on an Xvfb
// of its own, as a player starts it, and keeps the first grab of its client area
// that equals the form drawn whole in its first seconds of play, so the
// picture is a whole frame the player sees and never a half-pushed one. Writes
// it as a binary PPM (scripts/screenshot turns it into the PNG).
//
//   quorvel_screenshot OUT.ppm

#include <iostream>
#include <string>
#include <string_view>
#include <unordered_set>

#include "rules/form1.h"
#include "tests/e2e/bands.h"
#include "tests/e2e/expected_frame.h"
#include "tests/e2e/running_game.h"
#include "window/text.h"

namespace quorvel::e2e {
namespace {

// The clock's steps of undisturbed play that a grab may show: more than a slow
// start takes to show the window.
constexpr Millis kPlayStates = 20000;
constexpr Millis kClockStep = 100;

int Take(const std::string& out) {
  TextRenderer text;
  TForm1 model(
      [&text](std::string_view caption, const TFont& font) { return text.Measure(caption, font); });
  std::unordered_set<std::uint64_t> play;
  for (Millis t = 0; t <= kPlayStates; t += kClockStep) {
    model.AdvanceTo(t);
    play.insert(Digest(WholeDrawn(model)));
  }

  RunningGame game;
  const Awaited awaited = game.AwaitClient(
      [&](const Pixels& shot) { return play.contains(Digest(shot)); }, kStartDeadline);
  if (!awaited.met) {
    std::cerr << "quorvel_screenshot: no frame of play was shown; " << game.GameState() << '\n';
    return 1;
  }
  if (!SavePpm(awaited.shot, out)) {
    std::cerr << "quorvel_screenshot: cannot write " << out << '\n';
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace quorvel::e2e

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: quorvel_screenshot OUT.ppm\n";
    return 2;
  }
  return quorvel::e2e::Take(argv[1]);
}
