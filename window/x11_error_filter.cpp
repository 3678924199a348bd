#include "window/x11_error_filter.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace quorvel {
namespace {

// Xlib's error handler is one per process and takes no context.
XErrorHandler previousHandler = nullptr;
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

}  // namespace

X11ErrorFilter::X11ErrorFilter() {
  previousHandler = XSetErrorHandler(&Filter);
}

X11ErrorFilter::~X11ErrorFilter() {
  XSetErrorHandler(previousHandler);
  watchedWindow = 0;
}

void X11ErrorFilter::Watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return;
  watchedWindow = info.info.x11.window;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool X11ErrorFilter::Destroyed(const SDL_Event& event) const {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return false;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  return watchedWindow != 0 && x.type == DestroyNotify && x.xdestroywindow.window == watchedWindow;
}

}  // namespace quorvel
