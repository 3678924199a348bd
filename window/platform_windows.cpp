#include <windows.h>

#include "window/platform.h"

namespace quorvel {

// SDL's Windows back end needs nothing beyond what SDL sets up itself.
PlatformHooks::PlatformHooks() = default;
PlatformHooks::~PlatformHooks() = default;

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
