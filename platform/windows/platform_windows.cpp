#include <windows.h>

#include <string>

#include "desktop/scale_factor.h"
#include "desktop/video_drivers.h"
#include "window/ports/platform.h"

namespace quorvel {

// SDL's Windows back end needs nothing beyond what SDL sets up itself, and no
// other program destroys a window of ours there without closing it first.
PlatformHooks::PlatformHooks() = default;
PlatformHooks::~PlatformHooks() = default;
void PlatformHooks::Watch(SDL_Window* /*window*/) {}
bool PlatformHooks::Destroyed(const SDL_Event& /*event*/) const {
  return false;
}
std::optional<bool> PlatformHooks::MaximisedNews(const SDL_Event& /*event*/) const {
  return std::nullopt;
}

// SDL maximises a window there itself, once it may be resized.
void MaximiseAgain(SDL_Window& /*window*/) {}

// A Windows desktop names no window system in the environment: SDL's own order
// finds its Windows driver, the one that shows windows there.
void ChooseVideoDrivers() {}

// SDL's Windows driver reports a leave as one more movement first, like X11's,
// and the platform reads the desktop for the place and scale.
VideoDriver DriverTraits(const std::string& name) {
  VideoDriver driver{.name = name};
  if (!ShowsWindows(driver.name))
    return driver;
  driver.showsWindows = true;
  driver.leavingReports = true;
  driver.placement = VideoDriver::Placement::Desktop;
  return driver;
}

void PlatformHooks::EndIfDisplayLost() const {}

// Windows keeps no backlog of movements (it makes one WM_MOUSEMOVE from the
// pointer's state when the queue is read) and holds at most 10 000 posted
// messages a queue: nothing of the window system's grows without bound.
void PlatformHooks::HandBackQueueMemory() {}

// The primary monitor is display 0 and lies at 0, 0; its usable bounds leave
// out the taskbar.
std::optional<DesktopScreen> ReadDesktop() {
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

// SDL's window surface does on Windows.
std::unique_ptr<WindowFrame> MakeNativeFrame(SDL_Window& /*window*/) {
  return nullptr;
}

// A GUI program has no console to write to, and the box needs nothing of SDL:
// an error before SDL's video came up (or when it could not) shows too.
void ShowFatalErrorBox(const std::string& line) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, nullptr, 0);
  std::wstring text(length > 0 ? static_cast<std::size_t>(length) : 1, L'\0');
  if (length > 0)
    MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, text.data(), length);
  MessageBoxW(nullptr, text.c_str(), L"Quorvel", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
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

}  // namespace quorvel
