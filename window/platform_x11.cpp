#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "window/platform.h"

namespace quorvel {
namespace {

// Xlib's error handler is one per process and takes no context.
XErrorHandler previousHandler = nullptr;

// SDL 2.26 wakes its own wait by sending an event to the window over a second X
// connection. When the window is destroyed while such an event is still on its
// way, the X server answers with a BadWindow error, which Xlib's default handler
// turns into exit(1) as SDL closes that connection. The event only ever meant to
// end a wait that is already over, so that one error is dropped; every other
// error goes to the handler that was there before.
int Filter(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent)
    return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

PlatformHooks::PlatformHooks() {
  previousHandler = XSetErrorHandler(&Filter);
}

PlatformHooks::~PlatformHooks() {
  XSetErrorHandler(previousHandler);
}

// On X11 and Wayland the window manager applies a maximised or minimised start
// itself; the form follows the size it is given.
ShowState LauncherShowState() {
  return ShowState::Normal;
}

}  // namespace quorvel
