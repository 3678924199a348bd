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

}  // namespace

std::string VideoDriverOrder(const DisplayEnvironment& environment) {
  if (!environment.videoDriver.empty())
    return std::string(environment.videoDriver);
  std::string order;
  if (!environment.display.empty())
    order = "x11";
  if (WaylandReachable(environment))
    order += order.empty() ? "wayland" : ",wayland";
  return order;
}

bool ShowsWindows(std::string_view driver) {
  return !driver.empty() && driver != "offscreen" && driver != "dummy";
}

}  // namespace quorvel
