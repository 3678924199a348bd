#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/pixels.h"
#include "tests/e2e/running_game.h"
#include "tests/e2e/x_session.h"

namespace quorvel::e2e {

// The window's edges a drag leaves it through.
enum class Edge { Top, Bottom, Left, Right };
std::string EdgeName(Edge edge);
inline void PrintTo(Edge edge, std::ostream* out) {
  *out << EdgeName(edge);
}

// Where a drag from the field, on a row the field covers in every layout,
// leaves the window through `edge`, 40 form pixels beyond it; client coordinates.
Point BeyondEdge(Edge edge);
inline constexpr Point kDragFrom{200, 145};

// How a test drives its game, in the form's own coordinates and pixels.
struct DragDriver {
  std::function<void(Point)> moveTo;
  std::function<void(XSession::Button)> leftButton;
  std::function<Awaited(const std::function<bool(const Pixels&)>&)> await;
  std::vector<pid_t> processes;  // the game's, to stop and go on
};

// Presses on the field and drags out through `edge` while the game is stopped,
// so that it takes the press and the drag out in one pass; once the field has
// jumped twice, releases there, outside. Whether the game is still playing three
// jumps later: the press held the pointer, and nothing outside is the field's
// neighbour.
::testing::AssertionResult DraggedOutAndReleasedKeepsPlaying(const DragDriver& drive, Edge edge);

}  // namespace quorvel::e2e
