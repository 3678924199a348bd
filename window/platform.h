#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "window/placement.h"
#include "window/window_frame.h"

namespace quorvel {

// What differs between the platforms the game is built for; one implementation
// each (platform_linux.cpp, platform_windows.cpp), chosen by the build.

// How whatever started the program asks its first window to be shown: a Windows
// shortcut's "Run: Maximised" or "Minimised", say.
enum class ShowState { Normal, Maximized, Minimized };

// The launcher's request; Normal where the window manager decides this itself.
ShowState LauncherShowState();

// Asks the window manager again to maximise `window`, which it marked maximised
// while the window's size was still fixed and so could not grow it. Nothing
// where the window system grows such a window by itself.
void MaximiseAgain(SDL_Window& window);

// The one video driver this platform has, where the window system is not chosen
// from the environment (the browser's canvas); empty where it is.
std::optional<std::string> FixedVideoDriver();

// Where the desktop lets the window go, and the whole scale factor it asks for,
// as the video driver `driver` sees it; empty where the platform says nothing
// beyond the stored place and size.
struct DesktopScreen {
  Desktop desktop;
  int factor = 1;
};
std::optional<DesktopScreen> ReadDesktop(const std::string& driver);

// A frame of the platform's own for `window` where SDL's window surface will not
// do (Wayland); empty where it will.
std::unique_ptr<WindowFrame> MakeNativeFrame(SDL_Window& window, const std::string& driver);

// The colour depth of `window` as its window system reports it, where SDL gives no
// pixel format (as for a palette display on X11); empty where it cannot tell.
std::optional<int> WindowSystemDepth(SDL_Window& window);

// One pass of the loop: the event that ended the wait (none when the wait timed
// out) and every other event queued handed over, the loop's turn, the paint.
// It returns how long to wait before the next pass, in milliseconds (-1: until
// input comes), or nothing once the program is to end.
using LoopStep = std::function<std::optional<int>(const SDL_Event* woke)>;

// Runs the loop, waiting `wait` milliseconds before the first pass. The desktop
// waits for SDL's events itself and returns when `step` says the program ends.
// The browser owns its loop: there `step` runs from the browser's callbacks (an
// input event, a timeout for the next due timer), and this never returns.
void RunLoop(const LoopStep& step, int wait);

// What this platform's window system needs set up for the process before SDL opens
// the display, and kept until SDL has closed it. Nothing on some platforms.
class PlatformHooks {
 public:
  PlatformHooks();
  ~PlatformHooks();
  PlatformHooks(const PlatformHooks&) = delete;
  PlatformHooks& operator=(const PlatformHooks&) = delete;
  // On X11 also: a display connection that breaks (the server ended or went away)
  // ends the program with status 1 and one line of ours on stderr,
  //   quorvel: lost the connection to the display :0
  // instead of Xlib's text.

  // Watches the game's window, so that another client destroying it can be told.
  void Watch(SDL_Window* window);
  // Whether `event` says that another client destroyed the watched window: it is
  // then gone as if closed, and SDL must not take it down.
  bool Destroyed(const SDL_Event& event) const;
};

}  // namespace quorvel
