#include "platform/linux/x11_screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/x11_desktop.h"
#include "window/handle.h"

namespace quorvel {
namespace {

using DisplayHandle = Handle<Display, XCloseDisplay>;
using MonitorsHandle = Handle<XRRMonitorInfo, XRRFreeMonitors>;
using PropertyHandle = Handle<unsigned char, XFree>;
using DatabaseHandle = Handle<_XrmHashBucketRec, XrmDestroyDatabase>;

// SDL 2.26 reports the RandR monitors defined on one output (xrandr
// --setmonitor) as a single display, so they are read here.
std::vector<X11Monitor> Monitors(Display& display) {
  int event = 0;
  int error = 0;
  if (XRRQueryExtension(&display, &event, &error) == False)
    return {};
  int count = 0;
  const MonitorsHandle monitors(
      XRRGetMonitors(&display, DefaultRootWindow(&display), True, &count));
  if (!monitors || count <= 0)
    return {};
  std::vector<X11Monitor> all;
  for (const XRRMonitorInfo& m :
       std::span<const XRRMonitorInfo>(monitors.get(), static_cast<std::size_t>(count)))
    all.push_back(
        {.x = m.x, .y = m.y, .width = m.width, .height = m.height, .primary = m.primary != 0});
  return all;
}

// A CARDINAL list property of the root window, or nothing.
std::vector<long> RootCardinals(Display& display, const char* name) {
  // True means the atom is looked up but not created: a name the server has never seen cannot be a
  // property of the root window.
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
  const PropertyHandle data(bytes);
  // An absent property still returns Success, with type None, so the status alone is not enough.
  if (status != Success || type != XA_CARDINAL || format != 32 || bytes == nullptr)
    return {};
  // Xlib hands 32-bit properties over as longs.
  const auto* values = reinterpret_cast<const long*>(bytes);
  // The count is in items, not bytes, so stepping by longs is right where a long has eight bytes
  // as well.
  return {values, values + count};
}

// A variable set to nothing gives an empty view, not nullopt. The view points into the environment
// itself and holds only while the variable is unchanged.
std::optional<std::string_view> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr)
    return std::nullopt;
  return value;
}

std::optional<double> PositiveNumber(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  // from_chars skips no leading blanks, and blanks left at the end would fail the test that all
  // the text was used.
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // " 96 " gives 96, while "96dpi" stops early and is refused. Writing !(value > 0) also turns
  // away NaN, and isfinite catches "inf".
  if (error != std::errc{} || end != text.data() + text.size() || !(value > 0) ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Xlib's resource manager takes a line "#include \"file\"" of a string in as that
// file's resources. The RESOURCE_MANAGER property is any client's to set: it could
// make the game read any file, or wait forever on a FIFO. xrdb takes in what its
// files include before it sets the property, so every line that begins with '#'
// is left out, also one a value before it continues onto: whether Xlib reads that
// as part of the value depends on more of its syntax than is worth following.
std::string WithoutDirectives(std::string_view resources) {
  std::string kept;
  kept.reserve(resources.size());
  for (std::size_t start = 0; start < resources.size();) {
    const std::size_t newline = resources.find('\n', start);
    const std::size_t end = newline == std::string_view::npos ? resources.size() : newline;
    const std::string_view line = resources.substr(start, end - start);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] != '#')
      kept.append(line);
    if (newline != std::string_view::npos)
      kept.push_back('\n');
    start = end + 1;
  }
  return kept;
}

}  // namespace

std::optional<double> XftDpi(const std::string& resources) {
  XrmInitialize();
  const DatabaseHandle database(XrmGetStringDatabase(WithoutDirectives(resources).c_str()));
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
  const int screen = DefaultScreen(display.get());
  // This string belongs to the display connection and must not be freed; it is null when the
  // server holds no resources.
  const char* resources = XResourceManagerString(display.get());
  return InterpretX11({
      .screenWidth = DisplayWidth(display.get(), screen),
      .screenHeight = DisplayHeight(display.get(), screen),
      .monitors = Monitors(*display),
      .workAreas = RootCardinals(*display, "_NET_WORKAREA"),
      .currentDesktop = RootCardinals(*display, "_NET_CURRENT_DESKTOP"),
      .xftDpi = resources != nullptr ? XftDpi(resources) : std::nullopt,
      .gdkScale = Environment("GDK_SCALE"),
  });
}

}  // namespace quorvel
