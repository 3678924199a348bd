#pragma once

#include <optional>

#include "rules/components.h"

namespace quorvel {

struct ScreenPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(ScreenPoint, ScreenPoint) = default;
};

// Where the desktop lets a window lie: the primary monitor, the part of it that
// panels and docks leave free when a window manager says so, and the whole
// screen around them where it is known.
struct Desktop {
  TRect primary;                     // in screen coordinates
  std::optional<TRect> workArea;     // the manager's work area, in screen coordinates
  std::optional<TRect> screen = {};  // all the monitors show; the primary alone when unknown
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
// relative to the primary monitor's top-left corner. On each axis separately the
// window lies within the usable area where it fits that, else within the
// primary monitor, else within the screen: the stored place holds where it is
// inside, otherwise the window moves by the least distance that brings it in.
// Only where even the screen is smaller than the window does its near edge go
// to the screen's near edge, so that as much of it as can be is on the screen.
ScreenPoint PlaceWindow(ScreenPoint stored, Extent size, const Desktop& desktop);

}  // namespace quorvel
