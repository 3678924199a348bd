#include "window/x11_error_filter.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cstring>

namespace quorvel {
namespace {

// Xlib's error handlers are one per process and take no context.
XErrorHandler previousHandler = nullptr;
XIOErrorHandler previousIoHandler = nullptr;

int Filter(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent)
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

int ReportLoss(Display* display) {
  WriteAll("quorvel: lost the connection to the display ");
  const char* name = DisplayString(display);
  WriteAll(name != nullptr ? name : "");
  WriteAll("\n");
  _exit(1);
}

}  // namespace

X11WakeupErrorFilter::X11WakeupErrorFilter() {
  previousHandler = XSetErrorHandler(&Filter);
}

X11WakeupErrorFilter::~X11WakeupErrorFilter() {
  XSetErrorHandler(previousHandler);
}

X11ConnectionLossReport::X11ConnectionLossReport() {
  previousIoHandler = XSetIOErrorHandler(&ReportLoss);
}

X11ConnectionLossReport::~X11ConnectionLossReport() {
  XSetIOErrorHandler(previousIoHandler);
}

}  // namespace quorvel
