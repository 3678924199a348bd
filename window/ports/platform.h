#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "desktop/placement.h"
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

// Which video drivers SDL is to try, told to SDL before its video starts: the
// platform's decision, not the user's on Windows. On Linux the window systems the
// environment names (VideoDriverOrder), and "no display to show the window on"
// thrown where it names none; on Windows SDL's own choice.
void ChooseVideoDrivers();

// What the window layer needs to know of the video driver SDL started with,
// decided once when the display opens, so that no one else reads its name.
struct VideoDriver {
  // Who places and scales the window: the platform, from the desktop it reads
  // (X11, Windows); the compositor (Wayland); or no one, the stored place and
  // size as they stand.
  enum class Placement { Stored, Desktop, Compositor };

  std::string name;  // SDL's, for messages
  // Whether it shows windows at all: SDL's offscreen and dummy drivers do not.
  bool showsWindows = false;
  // Reports the pointer leaving the window as one more movement first (see
  // IsLeavingReport, sdl_pointer.h).
  bool leavingReports = false;
  Placement placement = Placement::Stored;
  // The window is drawn on a frame of the platform's own (MakeNativeFrame), as
  // SDL's window surface will not do there (Wayland).
  bool nativeFrame = false;
  // SDL's window surface can be plain shared memory with no renderer behind it (X11).
  bool plainSurface = false;
  // The desktop's scale factor may change under the shown window, and the
  // platform then queues SDL_WINDOWEVENT_DISPLAY_CHANGED for it (a page's device
  // pixel ratio, with the browser's zoom or another monitor): the window is
  // planned again at the factor the desktop now asks for.
  bool replansOnDisplayChange = false;
};

// What the platform knows of the SDL video driver named `name` (SDL's name for it).
VideoDriver DriverTraits(const std::string& name);

// Where the desktop lets the window go, and the whole scale factor it asks for
// (DesktopScreen, placement.h); empty where the platform cannot tell. Asked only
// of a driver whose placement is the desktop's.
std::optional<DesktopScreen> ReadDesktop();

// The platform's own frame for `window`, for a driver that needs one.
std::unique_ptr<WindowFrame> MakeNativeFrame(SDL_Window& window);

// Shows the error that ends the program (one line) in a message box that waits
// until it is dismissed, where the platform can show one within the process,
// forking nothing and running no program: on Linux while an X11 display is open
// (none on Wayland), on Windows always, SDL's video or not.
void ShowFatalErrorBox(const std::string& line);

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
  // Where the platform reads the window's state itself rather than let SDL read
  // it (X11): whether `event` is news of that state, and if so whether the window
  // is maximised now. SDL's own window events tell it elsewhere.
  std::optional<bool> MaximisedNews(const SDL_Event& event) const;
  // SDL tells a broken Wayland connection (the compositor ended) only as a quit.
  // Called on a quit: when the connection broke, ends the program as a lost X
  // display does, with status 1 and that one line.
  void EndIfDisplayLost() const;
  // Called once the loop has taken a great many events at once and SDL's queue
  // is empty: gives back to the system what the window system's queue and the
  // heap kept from that backlog.
  void HandBackQueueMemory();
};

}  // namespace quorvel
