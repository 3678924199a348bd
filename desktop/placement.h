#pragma once

#include <optional>

#include "rules/components.h"

namespace quorvel {

struct ScreenPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(ScreenPoint, ScreenPoint) = default;
};

// Where the desktop lets a window lie: the primary monitor, and the part of it
// that panels and docks leave free when a window manager says so.
struct Desktop {
  TRect primary;                  // in screen coordinates
  std::optional<TRect> workArea;  // the manager's work area, in screen coordinates
};

// Where the desktop lets the window go, and the whole scale factor it asks for.
struct DesktopScreen {
  Desktop desktop;
  int factor = 1;
};

// The work area on the primary monitor: the manager's work area where it
// overlaps the monitor, else the whole monitor.
TRect UsableArea(const Desktop& desktop);

// The screen position of a window of `size` whose stored place is `stored`,
// relative to the primary monitor's top-left corner. The stored place holds
// wherever the window fits; otherwise, on each axis separately, the window moves
// by the least distance that brings it inside the usable area, and where that
// area is smaller than the window its near edge goes to the area's near edge.
ScreenPoint PlaceWindow(ScreenPoint stored, Extent size, const Desktop& desktop);

}  // namespace quorvel
