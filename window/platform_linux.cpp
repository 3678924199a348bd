#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cstring>

#include "window/platform.h"
#include "window/wayland_frame.h"
#include "window/x11_screen.h"

// Linux desktops: X11 and Wayland, through SDL.
//
// SDL 2.26 wakes its own wait by sending an event to the window over a second X
// connection. When the window is destroyed while such an event is still on its
// way, the X server answers with a BadWindow error, which Xlib's default handler
// turns into exit(1) as SDL closes that connection. The event only ever meant to
// end a wait that is already over, so that one error is dropped.
//
// Another client may destroy the window (as `xdotool windowclose` does). The
// window is then gone as if it had been closed: the loop ends the way a close
// ends, and the errors that requests still on their way to the dead window
// cause are dropped too. Every other error goes to the handler that was there
// before.

namespace quorvel {
namespace {

// Xlib's error handlers are one per process and take no context.
XErrorHandler previousHandler = nullptr;
XIOErrorHandler previousIoHandler = nullptr;
XID watchedWindow = 0;

int Filter(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent)
    return 0;
  // Requests made before the news of the destruction arrived, and the
  // destruction at exit of what is already gone.
  if (watchedWindow != 0 && error->resourceid == watchedWindow &&
      (error->error_code == BadWindow || error->error_code == BadDrawable))
    return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

void WriteAll(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = write(STDERR_FILENO, text, left);
    if (written <= 0)
      return;
    text += written;
    left -= static_cast<std::size_t>(written);
  }
}

// Xlib requires that this handler not return, and the connection is unusable by
// then, so it writes with write(2) and leaves through _exit: exit() would run
// SDL's teardown, which talks to the dead connection again and re-enters here.
int ReportLoss(Display* display) {
  WriteAll("quorvel: lost the connection to the display ");
  const char* name = DisplayString(display);
  WriteAll(name != nullptr ? name : "");
  WriteAll("\n");
  _exit(1);
}

}  // namespace

PlatformHooks::PlatformHooks() {
  previousHandler = XSetErrorHandler(&Filter);
  previousIoHandler = XSetIOErrorHandler(&ReportLoss);
}

PlatformHooks::~PlatformHooks() {
  XSetIOErrorHandler(previousIoHandler);
  XSetErrorHandler(previousHandler);
  watchedWindow = 0;
}

void PlatformHooks::Watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return;
  watchedWindow = info.info.x11.window;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool PlatformHooks::Destroyed(const SDL_Event& event) const {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return false;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  return watchedWindow != 0 && x.type == DestroyNotify && x.xdestroywindow.window == watchedWindow;
}

// The state request of the desktop's window-manager hints, as a pager sends it
// (SDL sends none for a window it already holds maximised).
void MaximiseAgain(SDL_Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return;
  Display* display = info.info.x11.display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = info.info.x11.window;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1;  // add
  event.xclient.data.l[1] =
      static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  event.xclient.data.l[2] =
      static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  event.xclient.data.l[3] = 1;  // from an application
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

// SDL gives no format at all for a palette visual; the X server still knows its depth.
std::optional<int> WindowSystemDepth(SDL_Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return std::nullopt;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0)
    return std::nullopt;
  return attributes.depth;
}

// On X11 and Wayland the window manager applies a maximised or minimised start
// itself; the form follows the size it is given.
ShowState LauncherShowState() {
  return ShowState::Normal;
}

std::optional<DesktopScreen> ReadDesktop(const std::string& driver) {
  if (driver != "x11")
    return std::nullopt;
  return ReadX11Screen();
}

std::unique_ptr<WindowFrame> MakeNativeFrame(SDL_Window& window, const std::string& driver) {
  if (driver != "wayland")
    return nullptr;
  return std::make_unique<WaylandFrame>(window);
}

// X11 or Wayland, as the environment offers them.
std::optional<std::string> FixedVideoDriver() {
  return std::nullopt;
}

}  // namespace quorvel
