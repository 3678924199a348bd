#pragma once

#include <optional>

#include "window/placement.h"

namespace quorvel {

// What an X11 desktop says about where and how large to show a window.
struct X11Screen {
  Desktop desktop;
  int factor = 1;  // the whole scale factor the desktop asks for
};

// Asks the X server SDL is connected to (the one DISPLAY names) for the primary
// RandR monitor (else the first, else the whole screen), the window manager's
// _NET_WORKAREA, and the scale: GDK_SCALE, else the Xft.dpi resource. Empty when
// the server cannot be reached.
std::optional<X11Screen> ReadX11Screen();

}  // namespace quorvel
