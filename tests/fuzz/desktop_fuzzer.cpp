// Feeds the placement whatever an X server may say about its desktop (the screen,
// RandR monitors, _NET_WORKAREA, _NET_CURRENT_DESKTOP, the Xft.dpi resource as
// Xlib read it, and GDK_SCALE), as any client may set them, and checks where the
// window goes.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "desktop/placement.h"
#include "desktop/scale_factor.h"
#include "desktop/x11_desktop.h"

namespace quorvel::fuzz {
namespace {

constexpr Extent kForm{688, 446};
constexpr ScreenPoint kStored{136, 186};
constexpr int kLargestFactor = 8;

void Expect(bool holds, const char* what) {
  if (holds)
    return;
  std::fprintf(stderr, "placement invariant failed: %s\n", what);
  std::abort();
}

bool Inside(const TRect& inner, const TRect& outer) {
  return inner.Width > 0 && inner.Height > 0 && inner.Left >= outer.Left &&
         inner.Top >= outer.Top && inner.Right() <= outer.Right() &&
         inner.Bottom() <= outer.Bottom();
}

// What Xlib hands over: ints for the screen and monitors, 32-bit CARDINALs in
// longs for properties (any value, the property's owner being anyone).
X11Readings Read(FuzzedDataProvider& in, std::string& gdkScale) {
  X11Readings r;
  const auto anyInt = [&] { return static_cast<long>(in.ConsumeIntegral<int>()); };
  const auto cardinal = [&] { return static_cast<long>(in.ConsumeIntegral<std::uint32_t>()); };
  r.screenWidth = in.ConsumeBool() ? in.ConsumeIntegralInRange<long>(1, 8192) : anyInt();
  r.screenHeight = in.ConsumeBool() ? in.ConsumeIntegralInRange<long>(1, 8192) : anyInt();
  for (int n = in.ConsumeIntegralInRange(0, 8); n > 0; --n)
    r.monitors.push_back({.x = anyInt(),
                          .y = anyInt(),
                          .width = anyInt(),
                          .height = anyInt(),
                          .primary = in.ConsumeBool()});
  for (int n = in.ConsumeIntegralInRange(0, 40); n > 0; --n)
    r.workAreas.push_back(cardinal());
  for (int n = in.ConsumeIntegralInRange(0, 2); n > 0; --n)
    r.currentDesktop.push_back(cardinal());
  if (in.ConsumeBool()) {
    gdkScale = in.ConsumeRandomLengthString(16);
    r.gdkScale = gdkScale;
  }
  // Any double, as a resource database may spell any number.
  if (in.ConsumeBool())
    r.xftDpi = in.ConsumeFloatingPoint<double>();
  return r;
}

// Where the window plan puts the window on that desktop, and whether that holds.
void CheckPlacement(const X11Readings& readings) {
  const DesktopScreen screen = InterpretX11(readings);
  // A server's screen is at least one pixel and at most X11's 16 bits a side.
  const TRect whole{0, 0, static_cast<int>(std::clamp(readings.screenWidth, 1L, 65535L)),
                    static_cast<int>(std::clamp(readings.screenHeight, 1L, 65535L))};
  Expect(Inside(screen.desktop.primary, whole), "the primary monitor is off the screen");
  if (screen.desktop.workArea)
    Expect(Inside(*screen.desktop.workArea, whole), "the work area is off the screen");
  Expect(screen.factor >= 1 && screen.factor <= kLargestFactor,
         "the desktop's factor is out of range");
  const TRect area = UsableArea(screen.desktop);
  Expect(Inside(area, screen.desktop.primary), "the usable area leaves the primary monitor");

  // As the window plan does it.
  const int factor = FittingFactor(screen.factor, kForm, screen.desktop);
  Expect(factor >= 1 && factor <= screen.factor, "the fitting factor is out of range");
  const Extent size{kForm.Width * factor, kForm.Height * factor};
  const bool fits = size.Width <= area.Width && size.Height <= area.Height;
  Expect(factor == 1 || fits, "a factor above 1 for a window that does not fit");
  const ScreenPoint at =
      PlaceWindow({kStored.x * factor, kStored.y * factor}, size, screen.desktop);
  const TRect window{at.x, at.y, size.Width, size.Height};
  if (fits)
    Expect(Inside(window, area), "a window that fits is not wholly in the usable area");
  if (size.Width > area.Width)
    Expect(at.x == area.Left, "a window too wide is not at the area's left edge");
  if (size.Height > area.Height)
    Expect(at.y == area.Top, "a window too tall is not at the area's top edge");
}

}  // namespace
}  // namespace quorvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::string gdkScale;
  quorvel::fuzz::CheckPlacement(quorvel::fuzz::Read(in, gdkScale));
  return 0;
}
