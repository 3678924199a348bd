#include "desktop/video_drivers.h"

namespace quorvel {
namespace {

// How libwayland finds the compositor: a socket handed over by whoever started
// us, an absolute path, or a name inside the runtime directory.
bool WaylandReachable(const DisplayEnvironment& e) {
  if (!e.waylandSocket.empty())
    return true;
  if (e.waylandDisplay.empty())
    return false;
  return e.waylandDisplay.front() == '/' || !e.runtimeDir.empty();
}

bool Names(std::string_view desktops, std::string_view name) {
  for (;;) {
    const std::size_t colon = desktops.find(':');
    if (desktops.substr(0, colon) == name)
      return true;
    if (colon == std::string_view::npos)
      return false;
    desktops.remove_prefix(colon + 1);
  }
}

// Compositors that place every window where they choose, whatever an X11
// window asks: sway floats a window of a fixed size in the middle of its output.
bool PlacesEveryWindow(const DisplayEnvironment& e) {
  return !e.swaySocket.empty() || Names(e.currentDesktop, "sway");
}

}  // namespace

std::string VideoDriverOrder(const DisplayEnvironment& environment) {
  if (!environment.videoDriver.empty())
    return std::string(environment.videoDriver);
  const bool x11 = !environment.display.empty();
  const bool wayland = WaylandReachable(environment);
  if (x11 && wayland)
    return PlacesEveryWindow(environment) ? "wayland,x11" : "x11,wayland";
  return x11 ? "x11" : wayland ? "wayland" : "";
}

bool ShowsWindows(std::string_view driver) {
  return !driver.empty() && driver != "offscreen" && driver != "dummy";
}

}  // namespace quorvel
