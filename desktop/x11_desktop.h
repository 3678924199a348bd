#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "desktop/placement.h"

namespace quorvel {

// What an X server says about its desktop, as read, before anything is trusted.
// Any client can set the root window's properties and RandR monitors to anything.
struct X11Monitor {
  long x = 0;
  long y = 0;
  long width = 0;
  long height = 0;
  bool primary = false;
};

struct X11Readings {
  long screenWidth = 0;  // the root window
  long screenHeight = 0;
  std::vector<X11Monitor> monitors = {};          // RandR's, in its order
  std::vector<long> workAreas = {};               // _NET_WORKAREA: x, y, width, height per desktop
  std::vector<long> currentDesktop = {};          // _NET_CURRENT_DESKTOP
  std::optional<double> xftDpi = {};              // the Xft.dpi resource, as Xlib read it (XftDpi)
  std::optional<std::string_view> gdkScale = {};  // the GDK_SCALE variable
};

// The desktop those readings describe. Every value is checked before use: one
// out of range counts as absent. Monitors are the part of them on the screen,
// and those off it are ignored; the primary, else the first, else the whole
// screen is the one the window goes on, and the screen the one it is kept on
// when it is too large for that monitor. The current desktop's work area counts
// (the first desktop's when the index names none), as far as it lies on the
// screen; one off it is ignored.
DesktopScreen InterpretX11(const X11Readings& readings);

}  // namespace quorvel
