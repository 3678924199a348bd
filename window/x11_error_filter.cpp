#include "window/x11_error_filter.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace quorvel {
namespace {

// Xlib's error handler is one per process and takes no context.
XErrorHandler previousHandler = nullptr;

int Filter(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent)
    return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

X11WakeupErrorFilter::X11WakeupErrorFilter() {
  previousHandler = XSetErrorHandler(&Filter);
}

X11WakeupErrorFilter::~X11WakeupErrorFilter() {
  XSetErrorHandler(previousHandler);
}

}  // namespace quorvel
