#pragma once

#include <algorithm>
#include <optional>
#include <string_view>

#include "desktop/placement.h"
#include "input/pointer_event.h"
#include "rules/components.h"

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

// The scale factor to draw a window of `size` (at factor 1) at: the desktop's
// `wanted` factor, lowered until the scaled window fits the usable area, and never
// below 1. A window larger than its screen would put "X" out of reach.
int FittingFactor(int wanted, Extent size, const Desktop& desktop);

// How the form's pixels lie on the window: `coordinates` window coordinates to a
// form pixel (the window's size and the pointer are told in those), and `pixels`
// drawn pixels to a form pixel. The two differ where the compositor scales the
// window's coordinates (Wayland); elsewhere both are the desktop's factor.
struct FormScale {
  int coordinates = 1;
  int pixels = 1;

  // Where the window's coordinates are its pixels: `factor` of each to a form pixel.
  static constexpr FormScale Whole(int factor) { return {factor, factor}; }
  // Drawn pixels per window coordinate, from one width told in both (SDL's window
  // size and its size in pixels): 1 where they are equal or nothing is known.
  static int PixelsPerCoordinate(int coordinatesWide, int pixelsWide) {
    return coordinatesWide > 0 ? std::max(1, pixelsWide / coordinatesWide) : 1;
  }

  // A pointer event in window coordinates as the form pixel it lies in (rounded
  // down, also left of or above the window, where a held button keeps reporting it).
  PointerEvent ToForm(PointerEvent event) const;
  // A length in window coordinates as whole form pixels (rounded down).
  int ToForm(int windowLength) const { return windowLength / coordinates; }
  // A length in form pixels as window coordinates.
  int ToWindow(int formLength) const { return formLength * coordinates; }
  // A length in form pixels as the pixels it covers.
  int ToPixels(int formLength) const { return formLength * pixels; }
  // A rectangle of the form as the pixels it covers.
  TRect ToPixels(const TRect& form) const {
    return {ToPixels(form.Left), ToPixels(form.Top), ToPixels(form.Width), ToPixels(form.Height)};
  }
  // A length of drawn pixels as the form pixels it shows, a last partial one included.
  int FormOfPixels(int length) const { return (length + pixels - 1) / pixels; }
  // A target of `width` x `height` pixels as the form pixels it shows.
  TRect FormOfPixels(int width, int height) const {
    return {0, 0, FormOfPixels(width), FormOfPixels(height)};
  }
  bool operator==(const FormScale&) const = default;
};

}  // namespace quorvel
