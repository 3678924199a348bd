#pragma once

#include <optional>

#include "window/platform.h"

namespace quorvel {

// Asks the X server SDL is connected to (the one DISPLAY names) for the primary
// RandR monitor (else the first, else the whole screen), the window manager's
// _NET_WORKAREA, and the scale: GDK_SCALE, else the Xft.dpi resource. Empty when
// the server cannot be reached.
std::optional<DesktopScreen> ReadX11Screen();

}  // namespace quorvel
