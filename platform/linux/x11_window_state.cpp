#include "platform/linux/x11_window_state.h"

#include <X11/Xatom.h>
#include <X11/Xproto.h>

// Xlib's interface for extensions, for its per-display event hooks; last, as it
// defines min and max as macros.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace quorvel {
namespace {

// Xlib's conversion hooks take no context.
Display* watchedDisplay = nullptr;
Window watchedWindow = 0;
Atom stateAtom = None;
Atom extentsAtom = None;
Atom maximisedVertically = None;
Atom maximisedHorizontally = None;
Uint32 newsEventType = 0;
bool newsPending = false;
Bool (*previousConversion)(Display*, XEvent*, xEvent*) = nullptr;

// Runs as Xlib reads each PropertyNotify off the connection, inside SDL's wait
// or a request's round trip: no request may be made here, so the state is read
// later, from the loop.
Bool ConvertPropertyNotify(Display* display, XEvent* event, xEvent* wire) {
  const Bool converted = previousConversion(display, event, wire);
  if (!converted || display != watchedDisplay || event->xproperty.window != watchedWindow)
    return converted;
  const Atom atom = event->xproperty.atom;
  if (atom == stateAtom) {
    if (!newsPending) {
      SDL_Event news{};
      news.type = newsEventType;
      newsPending = SDL_PushEvent(&news) == 1;
    }
    return False;
  }
  return atom == extentsAtom ? False : converted;
}

}  // namespace

void HideWindowStateFromSdl(Display* display, Window window, Uint32 newsType) {
  watchedDisplay = display;
  watchedWindow = window;
  stateAtom = XInternAtom(display, "_NET_WM_STATE", False);
  extentsAtom = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  maximisedVertically = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  maximisedHorizontally = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  newsEventType = newsType;
  previousConversion = XESetWireToEvent(display, PropertyNotify, &ConvertPropertyNotify);
}

std::optional<bool> TakeMaximisedNews(const SDL_Event& event) {
  if (newsEventType == 0 || event.type != newsEventType || watchedDisplay == nullptr)
    return std::nullopt;
  newsPending = false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* value = nullptr;
  // As many states as a window manager could set, and more.
  constexpr long kMostStates = 1024;
  if (XGetWindowProperty(watchedDisplay, watchedWindow, stateAtom, 0, kMostStates, False, XA_ATOM,
                         &type, &format, &count, &after, &value) != Success)
    return false;
  bool vertically = false;
  bool horizontally = false;
  // Xlib hands 32-bit items over as longs.
  if (value != nullptr && type == XA_ATOM && format == 32) {
    const auto* states = reinterpret_cast<const long*>(value);
    for (unsigned long i = 0; i < count; ++i) {
      vertically = vertically || static_cast<Atom>(states[i]) == maximisedVertically;
      horizontally = horizontally || static_cast<Atom>(states[i]) == maximisedHorizontally;
    }
  }
  if (value != nullptr)
    XFree(value);
  return vertically && horizontally;
}

}  // namespace quorvel
