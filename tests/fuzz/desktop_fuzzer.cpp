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

// What Xlib hands over: ints for the screen and monitors; for properties the
// 32-bit values in longs, sign-extended as Xlib reads format-32 data, so that a
// CARDINAL of 2^31 or more reads negative (any value, the property's owner
// being anyone).
X11Readings Read(FuzzedDataProvider& in, std::string& gdkScale) {
  X11Readings r;
  // Half the time a value a desktop could have, so that monitors and work areas
  // on the screen, and windows near their edges, come often.
  const auto anyInt = [&] {
    return in.ConsumeBool() ? in.ConsumeIntegralInRange<long>(-2048, 8192)
                            : static_cast<long>(in.ConsumeIntegral<int>());
  };
  const auto cardinal = [&] {
    return in.ConsumeBool() ? in.ConsumeIntegralInRange<long>(0, 8192)
                            : static_cast<long>(in.ConsumeIntegral<std::int32_t>());
  };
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

// One axis of a rectangle: where it starts and where it ends.
struct Span {
  long start;
  long end;
  long Length() const { return end - start; }
  bool Holds(const Span& inner) const { return inner.start >= start && inner.end <= end; }
};

Span Across(const TRect& r) {
  return {r.Left, static_cast<long>(r.Left) + r.Width};
}

Span Down(const TRect& r) {
  return {r.Top, static_cast<long>(r.Top) + r.Height};
}

// On one axis: the window lies in the narrowest of the usable area, the monitor
// and the screen that is long enough for it, and where none is, it covers the
// whole screen from the screen's near edge.
void CheckAxis(const Span& window, const Span& area, const Span& monitor, const Span& screen) {
  if (window.Length() <= area.Length())
    Expect(area.Holds(window), "a window that fits the usable area is not in it");
  else if (window.Length() <= monitor.Length())
    Expect(monitor.Holds(window), "a window that fits the monitor is not on it");
  else if (window.Length() <= screen.Length())
    Expect(screen.Holds(window), "a window that fits the screen is not wholly on it");
  else
    Expect(window.start == screen.start, "a window larger than the screen leaves its near edge");
}

// Where the window plan puts the window on that desktop, and whether that holds.
void CheckPlacement(const X11Readings& readings) {
  const DesktopScreen screen = InterpretX11(readings);
  // A server's screen is at least one pixel and at most X11's 16 bits a side.
  const TRect whole{0, 0, static_cast<int>(std::clamp(readings.screenWidth, 1L, 65535L)),
                    static_cast<int>(std::clamp(readings.screenHeight, 1L, 65535L))};
  const TRect& monitor = screen.desktop.primary;
  Expect(Inside(monitor, whole), "the primary monitor is off the screen");
  if (screen.desktop.workArea)
    Expect(Inside(*screen.desktop.workArea, whole), "the work area is off the screen");
  Expect(screen.factor >= 1 && screen.factor <= kLargestFactor,
         "the desktop's factor is out of range");
  const TRect area = UsableArea(screen.desktop);
  Expect(Inside(area, monitor), "the usable area leaves the primary monitor");

  // As the window plan does it.
  const int factor = FittingFactor(screen.factor, kForm, screen.desktop);
  Expect(factor >= 1 && factor <= screen.factor, "the fitting factor is out of range");
  const Extent size{kForm.Width * factor, kForm.Height * factor};
  const bool fits = size.Width <= area.Width && size.Height <= area.Height;
  Expect(factor == 1 || fits, "a factor above 1 for a window that does not fit");
  const ScreenPoint stored{kStored.x * factor, kStored.y * factor};
  const ScreenPoint at = PlaceWindow(stored, size, screen.desktop);
  const TRect window{at.x, at.y, size.Width, size.Height};
  CheckAxis(Across(window), Across(area), Across(monitor), Across(whole));
  CheckAxis(Down(window), Down(area), Down(monitor), Down(whole));

  // The stored place, on the primary monitor, holds wherever it is sound.
  const TRect wanted{monitor.Left + stored.x, monitor.Top + stored.y, size.Width, size.Height};
  if (Inside(wanted, area))
    Expect(at == ScreenPoint{wanted.Left, wanted.Top}, "the window left a stored place that fits");
}

}  // namespace
}  // namespace quorvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::string gdkScale;
  quorvel::fuzz::CheckPlacement(quorvel::fuzz::Read(in, gdkScale));
  return 0;
}
