/*
 * Drives a running game through a press and a drag out of its window, and judges by the grabbed
 * frames whether play goes on. Each stage sends its input, then waits for jumps of the field or
 * the lost layout; the first that fails ends the run.
 */
#include "tests/e2e/drag_out.h"

#include <signal.h>

#include <optional>

#include "tests/e2e/bands.h"
#include "tests/e2e/game_processes.h"

namespace quorvel::e2e {
namespace {

constexpr int kClientWidth = 688;
constexpr int kBeyond = 40;

// Waits for `jumps` changes of the field's place, or the lost layout.
Awaited AwaitJumpsOrLoss(const DragDriver& drive, int jumps) {
  std::optional<int> last;
  int seen = -1;  // the first place seen is no jump
  return drive.await([&](const Pixels& shot) {
    // A loss ends the wait as met too, so callers must also test the shot.
    if (ShowsLostLayout(shot))
      return true;
    // A grab without a readable place leaves `last` alone. Places 4, 4, 120 take `seen` to 0, 0,
    // 1, so one jump is met at 120.
    const std::optional<int> position = PlayPosition(shot);
    if (position && position != last) {
      last = position;
      ++seen;
    }
    return seen >= jumps;
  });
}

}  // namespace

std::string EdgeName(Edge edge) {
  switch (edge) {
    case Edge::Top:
      return "Top";
    case Edge::Bottom:
      return "Bottom";
    case Edge::Left:
      return "Left";
    case Edge::Right:
      return "Right";
  }
  return "";
}

Point BeyondEdge(Edge edge) {
  switch (edge) {
    case Edge::Top:
      return {kDragFrom.x, -kBeyond};
    case Edge::Bottom:
      return {kDragFrom.x, kClientHeight + kBeyond};
    case Edge::Left:
      return {-kBeyond, kDragFrom.y};
    case Edge::Right:
      return {kClientWidth + kBeyond, kDragFrom.y};
  }
  return kDragFrom;
}

::testing::AssertionResult DraggedOutAndReleasedKeepsPlaying(const DragDriver& drive, Edge edge) {
  drive.moveTo(kDragFrom);
  const Awaited resting = AwaitJumpsOrLoss(drive, 1);
  if (!resting.met || ShowsLostLayout(resting.shot))
    return ::testing::AssertionFailure() << "not playing with the pointer on the field";
  // Press and movement must both fall between stop and continue, or the game could handle the
  // press alone.
  SignalEach(drive.processes, SIGSTOP);
  drive.leftButton(XSession::Button::Down);
  drive.moveTo(BeyondEdge(edge));
  SignalEach(drive.processes, SIGCONT);
  // Jumps painted after the game went on follow the pass that took both.
  const Awaited out = AwaitJumpsOrLoss(drive, 2);
  if (!out.met || ShowsLostLayout(out.shot)) {
    // Released on failure too, so that the button is not left held.
    drive.leftButton(XSession::Button::Up);
    return ::testing::AssertionFailure() << "lost, or stopped playing, while dragged out";
  }
  drive.leftButton(XSession::Button::Up);
  // The count starts afresh, so this takes three changes after the first place seen.
  const Awaited released = AwaitJumpsOrLoss(drive, 3);
  if (!released.met)
    return ::testing::AssertionFailure() << "the field stopped jumping after the release";
  if (ShowsLostLayout(released.shot))
    return ::testing::AssertionFailure() << "lost at the release outside";
  return ::testing::AssertionSuccess();
}

}  // namespace quorvel::e2e
