#include <windows.h>

#include "window/platform.h"
#include "window/scale_factor.h"

namespace quorvel {

// SDL's Windows back end needs nothing beyond what SDL sets up itself, and no
// other program destroys a window of ours there without closing it first.
PlatformHooks::PlatformHooks() = default;
PlatformHooks::~PlatformHooks() = default;
void PlatformHooks::Watch(SDL_Window* /*window*/) {}
bool PlatformHooks::Destroyed(const SDL_Event& /*event*/) const {
  return false;
}

// SDL maximises a window there itself, once it may be resized.
void MaximiseAgain(SDL_Window& /*window*/) {}

// The primary monitor is display 0 and lies at 0, 0; its usable bounds leave
// out the taskbar. Scaling is left to Windows, which the program does not opt
// out of.
std::optional<DesktopScreen> ReadDesktop(const std::string& /*driver*/) {
  SDL_Rect bounds;
  SDL_Rect usable;
  if (SDL_GetDisplayBounds(0, &bounds) != 0 || SDL_GetDisplayUsableBounds(0, &usable) != 0)
    return std::nullopt;
  // The process is aware of the system's dots per inch (a hint set before SDL
  // starts), so these are the screen's own pixels and the dpi is the one the user
  // chose in the display settings.
  float dpi = 0;
  const int factor = SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0 ? DpiScaleFactor(dpi) : 1;
  return DesktopScreen{.desktop = {.primary = {bounds.x, bounds.y, bounds.w, bounds.h},
                                   .workArea = TRect{usable.x, usable.y, usable.w, usable.h}},
                       .factor = factor};
}

// Windows gives every window a format SDL knows.
std::optional<int> WindowSystemDepth(SDL_Window& /*window*/) {
  return std::nullopt;
}

std::unique_ptr<WindowFrame> MakeNativeFrame(SDL_Window& /*window*/,
                                             const std::string& /*driver*/) {
  return nullptr;
}

// A shortcut's "Run" setting, or start /max and /min, arrive as the show-window
// flag of the process's start-up information.
ShowState LauncherShowState() {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  GetStartupInfoW(&startup);
  if ((startup.dwFlags & STARTF_USESHOWWINDOW) == 0)
    return ShowState::Normal;
  switch (startup.wShowWindow) {
    case SW_SHOWMAXIMIZED:  // also SW_MAXIMIZE
      return ShowState::Maximized;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      return ShowState::Minimized;
    default:
      return ShowState::Normal;
  }
}

// Chosen from the environment, as elsewhere on the desktop.
std::optional<std::string> FixedVideoDriver() {
  return std::nullopt;
}

}  // namespace quorvel
