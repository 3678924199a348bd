#pragma once

#include <optional>
#include <string>

#include "window/ports/platform.h"

namespace quorvel {

// Asks the X server SDL is connected to (the one DISPLAY names) for the primary
// RandR monitor (else the first, else the whole screen), the window manager's
// _NET_WORKAREA, and the scale: GDK_SCALE, else the Xft.dpi resource, each
// checked as InterpretX11 (x11_desktop.h) does. Empty when the server cannot be
// reached.
std::optional<DesktopScreen> ReadX11Screen();

// The Xft.dpi resource from an X resource database string (as the
// RESOURCE_MANAGER property holds it), read by Xlib's resource manager as every
// X program reads it, wildcards such as Xft*dpi included; empty when absent or
// not a positive, finite number.
std::optional<double> XftDpi(const std::string& resources);

}  // namespace quorvel
