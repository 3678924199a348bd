#pragma once

#include <optional>
#include <string_view>

#include "input/pointer_event.h"

namespace quorvel {

// The form was laid out at 96 pixels per inch. On a denser screen the window
// shows it at a whole factor: every form pixel becomes factor x factor pixels,
// and text is rasterised at factor times its pixel size.

// The factor for a desktop that says how many pixels it gives an inch: dpi / 96
// rounded to the nearest whole number (halves up), at least 1 and never more
// than 8, which no screen needs.
int DpiScaleFactor(double dpi);

// The factor an X11 desktop asks for, as GTK decides it: GDK_SCALE when it is a
// whole number from 1 up (at most 8); otherwise that of Xft.dpi; otherwise 1.
int X11ScaleFactor(std::optional<std::string_view> gdkScale, std::optional<double> xftDpi);

// A pointer event in window coordinates, `factor` of them to a form pixel, as the
// form's own pixels: the form pixel the position lies in (rounded down, also left
// of or above the window, where a held button keeps reporting it).
PointerEvent InFormPixels(PointerEvent event, int factor);

}  // namespace quorvel
