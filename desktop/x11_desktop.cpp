#include "desktop/x11_desktop.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "desktop/scale_factor.h"

namespace quorvel {
namespace {

// X11 gives sides and places in 16 bits; anything beyond is no real screen.
constexpr long kLargestSide = 65535;

// The screen: a server always has one, so nonsense there still gives a screen.
TRect Screen(const X11Readings& r) {
  return {0, 0, static_cast<int>(std::clamp(r.screenWidth, 1L, kLargestSide)),
          static_cast<int>(std::clamp(r.screenHeight, 1L, kLargestSide))};
}

// The part of x, y, width, height on the screen; empty when none of it is, or
// when a value is out of X11's range.
std::optional<TRect> OnScreen(long x, long y, long width, long height, const TRect& screen) {
  const auto inRange = [](long v, long low) { return v >= low && v <= kLargestSide; };
  if (!inRange(x, -kLargestSide) || !inRange(y, -kLargestSide) || !inRange(width, 1) ||
      !inRange(height, 1))
    return std::nullopt;
  const long left = std::max<long>(x, screen.Left);
  const long top = std::max<long>(y, screen.Top);
  const long right = std::min<long>(x + width, screen.Right());
  const long bottom = std::min<long>(y + height, screen.Bottom());
  if (right <= left || bottom <= top)
    return std::nullopt;
  return TRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
               static_cast<int>(bottom - top)};
}

TRect PrimaryMonitor(const X11Readings& r, const TRect& screen) {
  std::optional<TRect> first;
  for (const X11Monitor& m : r.monitors) {
    const std::optional<TRect> shown = OnScreen(m.x, m.y, m.width, m.height, screen);
    if (!shown)
      continue;
    if (m.primary)
      return *shown;
    if (!first)
      first = shown;
  }
  return first.value_or(screen);
}

std::optional<TRect> WorkArea(const X11Readings& r, const TRect& screen) {
  const std::size_t desktops = r.workAreas.size() / 4;
  if (desktops == 0)
    return std::nullopt;
  std::size_t desktop = 0;
  // Compared as a count, so that no index can wrap past the list's end.
  if (!r.currentDesktop.empty() && r.currentDesktop.front() >= 0 &&
      static_cast<unsigned long>(r.currentDesktop.front()) < desktops)
    desktop = static_cast<std::size_t>(r.currentDesktop.front());
  const std::span<const long> area = std::span(r.workAreas).subspan(4 * desktop, 4);
  return OnScreen(area[0], area[1], area[2], area[3], screen);
}

}  // namespace

DesktopScreen InterpretX11(const X11Readings& readings) {
  const TRect screen = Screen(readings);
  return DesktopScreen{
      .desktop = {.primary = PrimaryMonitor(readings, screen),
                  .workArea = WorkArea(readings, screen),
                  .screen = screen},
      .factor = X11ScaleFactor(readings.gdkScale, readings.xftDpi),
  };
}

}  // namespace quorvel
