#pragma once

namespace quorvel {

// How whatever started the program asks its first window to be shown: a Windows
// shortcut's "Run: Maximised" or "Minimised", say.
enum class ShowState { Normal, Maximized, Minimized };

// The launcher's request; Normal where the window manager decides this itself.
ShowState LauncherShowState();

// What this platform's window system needs set up for the process before SDL opens
// the display, and kept until SDL has closed it. Nothing on some platforms.
class PlatformHooks {
 public:
  PlatformHooks();
  ~PlatformHooks();
  PlatformHooks(const PlatformHooks&) = delete;
  PlatformHooks& operator=(const PlatformHooks&) = delete;
};

}  // namespace quorvel
