/*
 * Reads the desktop's geometry and scale over a brief X connection of its own and returns them as
 * one value. ReadX11Screen opens the display and lends it to the helpers, which fall back to the
 * whole screen when no monitor is listed and leave the work area empty when no usable one is
 * published. The scale inputs, an environment variable and a resource string, are gathered beside
 * them and passed to X11ScaleFactor. Memory from Xlib sits in handles, so results are copied out
 * before those handles go.
 */
#include "window/x11_screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>

#include <charconv>
#include <cstdlib>
#include <span>
#include <string_view>

#include "window/handle.h"
#include "window/scale_factor.h"

namespace quorvel {
namespace {

using DisplayHandle = Handle<Display, XCloseDisplay>;
using MonitorsHandle = Handle<XRRMonitorInfo, XRRFreeMonitors>;
using PropertyHandle = Handle<unsigned char, XFree>;
using DatabaseHandle = Handle<_XrmHashBucketRec, XrmDestroyDatabase>;

TRect WholeScreen(Display& display) {
  const int screen = DefaultScreen(&display);
  return {0, 0, DisplayWidth(&display, screen), DisplayHeight(&display, screen)};
}

// SDL 2.26 reports the RandR monitors defined on one output (xrandr
// --setmonitor) as a single display, so they are read here.
TRect PrimaryMonitor(Display& display) {
  int event = 0;
  int error = 0;
  if (XRRQueryExtension(&display, &event, &error) == False)
    return WholeScreen(display);
  int count = 0;
  const MonitorsHandle monitors(
      XRRGetMonitors(&display, DefaultRootWindow(&display), True, &count));
  if (!monitors || count <= 0)
    return WholeScreen(display);
  const std::span<const XRRMonitorInfo> all(monitors.get(), static_cast<std::size_t>(count));
  // The first monitor stands in when none is marked primary. If several are marked, the last one
  // wins, as the loop does not stop early.
  const XRRMonitorInfo* chosen = &all.front();
  for (const XRRMonitorInfo& monitor : all) {
    if (monitor.primary != 0)
      chosen = &monitor;
  }
  return {chosen->x, chosen->y, chosen->width, chosen->height};
}

// A CARDINAL list property of the root window, or nothing.
std::span<const long> RootCardinals(Display& display, const char* name, PropertyHandle& data) {
  // True means look up only: a name no client has interned gives None, and no new atom is created
  // on the server.
  const Atom atom = XInternAtom(&display, name, True);
  if (atom == None)
    return {};
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* bytes = nullptr;
  const int status = XGetWindowProperty(&display, DefaultRootWindow(&display), atom, 0, 1024, False,
                                        XA_CARDINAL, &type, &format, &count, &after, &bytes);
  // Ownership is taken before the checks, so the early return below does not leak the buffer.
  data.reset(bytes);
  if (status != Success || type != XA_CARDINAL || format != 32 || bytes == nullptr)
    return {};
  // Xlib hands 32-bit properties over as longs.
  return {reinterpret_cast<const long*>(bytes), count};
}

// The work area of the current desktop, where a window manager keeps one.
std::optional<TRect> WorkArea(Display& display) {
  PropertyHandle areaData;
  const std::span<const long> areas = RootCardinals(display, "_NET_WORKAREA", areaData);
  PropertyHandle currentData;
  const std::span<const long> current = RootCardinals(display, "_NET_CURRENT_DESKTOP", currentData);
  std::size_t desktop = current.empty() ? 0 : static_cast<std::size_t>(current.front());
  if (4 * desktop + 4 > areas.size())
    desktop = 0;
  if (areas.size() < 4)
    return std::nullopt;
  // Each desktop has four values: x, y, width, height. Desktop 1 thus starts at index 4 and uses
  // values 4 to 7.
  const std::span<const long> area = areas.subspan(4 * desktop, 4);
  return TRect{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
               static_cast<int>(area[3])};
}

// A variable that is set but empty gives an empty view, which differs from nullopt for an unset
// one.
std::optional<std::string_view> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr)
    return std::nullopt;
  return value;
}

// from_chars skips no leading blanks, hence the trimming. The whole text must be a number: " 96 "
// gives 96, while "96dpi" stops early and gives nothing. Writing !(value > 0) also turns away NaN.
std::optional<double> PositiveNumber(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || !(value > 0))
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> XftDpi(const std::string& resources) {
  XrmInitialize();
  const DatabaseHandle database(XrmGetStringDatabase(resources.c_str()));
  if (!database)
    return std::nullopt;
  char* type = nullptr;
  XrmValue value{};
  if (XrmGetResource(database.get(), "Xft.dpi", "Xft.Dpi", &type, &value) == False ||
      value.addr == nullptr)
    return std::nullopt;
  // The value's size counts its terminating zero.
  return PositiveNumber(std::string_view(value.addr, value.size > 0 ? value.size - 1 : 0));
}

std::optional<DesktopScreen> ReadX11Screen() {
  // A short connection of our own: SDL's is only reachable once a window exists,
  // and the window's size and place depend on what is read here.
  const DisplayHandle display(XOpenDisplay(nullptr));
  if (!display)
    return std::nullopt;
  // This string belongs to the display and must not be freed. It is null when the server has no
  // resources set, and the dpi then stays empty.
  const char* resources = XResourceManagerString(display.get());
  const std::optional<double> dpi =
      resources != nullptr ? XftDpi(resources) : std::optional<double>{};
  return DesktopScreen{
      .desktop = {.primary = PrimaryMonitor(*display), .workArea = WorkArea(*display)},
      .factor = X11ScaleFactor(Environment("GDK_SCALE"), dpi),
  };
}

}  // namespace quorvel
