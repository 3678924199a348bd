#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/XInput2.h>
#include <malloc.h>
#include <unistd.h>
#include <wayland-client.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "desktop/video_drivers.h"
#include "platform/linux/wayland_frame.h"
#include "platform/linux/x11_error_box.h"
#include "platform/linux/x11_event_trust.h"
#include "platform/linux/x11_screen.h"
#include "platform/linux/x11_window_state.h"
#include "window/ports/platform.h"
#include "window/window_frame.h"

// Xlib's interface for extensions, for its per-display event hooks; last, as it
// defines min and max as macros.
#include <X11/Xlibint.h>
#undef min
#undef max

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
// cause are dropped too. So are errors about another client's windows and
// other resources, which that client may destroy at any moment: SDL answers
// messages that name them. Every other error goes to the handler that was there
// before. SDL drops the window's DestroyNotify, so Xlib's own conversion of that
// event is hooked to hear of it. SDL's window-manager events would tell it too,
// but SDL then wakes its own wait over the second connection for every X event
// that comes while it waits, a pointer movement's included, which tripled the
// allocations per movement.
//
// The same hooks on every core event keep SDL from believing what another
// client made up (x11_event_trust.h): such events are dropped before Xlib
// queues them. A made-up ConfigureNotify reaches SDL with the window's real size
// in place of the one it names: its place is a window manager's news (i3 floats
// the window shifted and tells so only this way), its size never is.

namespace quorvel {
namespace {

// Xlib's error handlers are one per process and take no context.
XErrorHandler previousHandler = nullptr;
XIOErrorHandler previousIoHandler = nullptr;
XID watchedWindow = 0;
Display* watchedDisplay = nullptr;
wl_display* watchedWayland = nullptr;
// Xlib's conversions of the core events before ours, and the SDL event that
// tells the loop of the destruction (none before Watch).
using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);
std::array<WireToEvent, LASTEvent> previousConversions{};
DragMessages dragMessages;
Uint32 destroyedEventType = 0;
bool destructionTold = false;
// The watched window's size as the server last reported it.
int realWidth = 0;
int realHeight = 0;
int realBorder = 0;

int Filter(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent)
    return 0;
  if (AboutOthersResource(*error, display->resource_base, display->resource_mask))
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

// Written with write(2) and left through _exit: the connection is unusable by
// then, and SDL's teardown would talk to it again.
[[noreturn]] void EndForLostDisplay(const char* name) {
  WriteAll("quorvel: lost the connection to the display ");
  WriteAll(name != nullptr ? name : "");
  WriteAll("\n");
  _exit(1);
}

// Xlib requires that this handler not return.
int ReportLoss(Display* display) {
  EndForLostDisplay(DisplayString(display));
}

void Tell(Uint32 type) {
  SDL_Event told{};
  told.type = type;
  SDL_PushEvent(&told);
}

// Runs as Xlib reads each core event off the connection, inside SDL's wait or a
// request's round trip, with the display locked: it makes no request, and an
// event pushed ends the wait. An event it drops is never queued.
Bool Convert(Display* display, XEvent* event, xEvent* wire) {
  const int type = wire->u.u.type & 0x7f;
  if (previousConversions[static_cast<std::size_t>(type)](display, event, wire) == False)
    return False;
  const Atom message = type == ClientMessage ? event->xclient.message_type : None;
  switch (Judge(type, event->xany.send_event != False, message, dragMessages)) {
    case Belief::Drop:
      return False;
    case Belief::PlaceOnly:
      if (event->xconfigure.window != watchedWindow)
        return False;
      event->xconfigure.width = realWidth;
      event->xconfigure.height = realHeight;
      event->xconfigure.border_width = realBorder;
      return True;
    case Belief::Take:
      break;
  }
  if (type == ConfigureNotify && event->xconfigure.window == watchedWindow) {
    realWidth = event->xconfigure.width;
    realHeight = event->xconfigure.height;
    realBorder = event->xconfigure.border_width;
  }
  if (type == DestroyNotify && event->xdestroywindow.window == watchedWindow &&
      !std::exchange(destructionTold, true))
    Tell(destroyedEventType);
  return True;
}

// SDL selects XInput 2's raw pointer events on the root window for its relative
// mouse mode, which the game never uses: every movement then comes twice, the raw
// copy with two allocations of libXi's. Under a flood of movements the game reads
// half as much this way and keeps up with the X server, where it fell behind.
// libXi itself refuses, sending nothing, where the server's XInput is older than 2.
void StopRawPointerEvents(Display* display) {
  int opcode = 0;
  int event = 0;
  int error = 0;
  if (XQueryExtension(display, "XInputExtension", &opcode, &event, &error) == False)
    return;
  unsigned char none[XIMaskLen(XI_LASTEVENT)] = {};
  XIEventMask mask{.deviceid = XIAllMasterDevices, .mask_len = sizeof none, .mask = none};
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
}

// SDL also selects XInput 2's pointer movements on the window itself, to tell a
// touch's emulated pointer from the mouse; the server then sends each movement
// as an XInput event instead of the core one. That event is three times as long
// on the wire, and libXi copies it into an allocation of its own as Xlib queues
// it: after a stall under a flood, the server took seconds more to hand over its
// backlog and Xlib's queue grew to more than twice the size. The touch events
// stay selected, so the server makes no pointer of a touch for this window (SDL
// makes its own), and the core movements are the mouse's alone, as those were.
void StopWindowPointerEvents(Display* display, Window window) {
  int opcode = 0;
  int event = 0;
  int error = 0;
  if (XQueryExtension(display, "XInputExtension", &opcode, &event, &error) == False)
    return;
  int count = 0;
  XIEventMask* masks = XIGetSelectedEvents(display, window, &count);
  if (masks == nullptr)
    return;
  bool selected = false;
  for (int i = 0; i < count; ++i) {
    if (masks[i].mask_len > XI_Motion / 8 && XIMaskIsSet(masks[i].mask, XI_Motion)) {
      XIClearMask(masks[i].mask, XI_Motion);
      selected = true;
    }
  }
  if (selected)
    XISelectEvents(display, window, masks, count);
  XFree(masks);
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
  watchedDisplay = nullptr;
  watchedWayland = nullptr;
}

void PlatformHooks::Watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE)
    return;
  if (info.subsystem == SDL_SYSWM_WAYLAND) {
    watchedWayland = info.info.wl.display;
    return;
  }
  if (info.subsystem != SDL_SYSWM_X11)
    return;
  const Uint32 type = SDL_RegisterEvents(2);
  if (type == static_cast<Uint32>(-1))
    return;
  destroyedEventType = type;
  Display* display = info.info.x11.display;
  watchedWindow = info.info.x11.window;
  dragMessages = {.enter = XInternAtom(display, "XdndEnter", False),
                  .position = XInternAtom(display, "XdndPosition", False),
                  .leave = XInternAtom(display, "XdndLeave", False),
                  .drop = XInternAtom(display, "XdndDrop", False)};
  Window root = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  if (XGetGeometry(display, watchedWindow, &root, &x, &y, &width, &height, &border, &depth) != 0) {
    realWidth = static_cast<int>(width);
    realHeight = static_cast<int>(height);
    realBorder = static_cast<int>(border);
  }
  // GenericEvent (XInput 2's) has conversions of its own, and cannot be sent.
  for (int kind = KeyPress; kind < GenericEvent; ++kind)
    previousConversions[static_cast<std::size_t>(kind)] = XESetWireToEvent(display, kind, &Convert);
  // After the trust hook, so that what it drops never counts as news of the state.
  HideWindowStateFromSdl(display, watchedWindow, type + 1);
  StopRawPointerEvents(display);
  StopWindowPointerEvents(display, watchedWindow);
  watchedDisplay = display;
}

// When the game gets no processor for a while under a flood of input, the X
// server keeps what it cannot send meanwhile and then sends it as fast as the
// game reads: SDL reads on while the connection has more, so Xlib queues nearly
// all of it at once (over 200 bytes a movement: a gigabyte after a stall of ten
// seconds at full rate). Xlib keeps each entry of its queue, once taken, on a
// list of its own for the next event and never gives one back, and their pages
// hold the rest of the heap in place. Freeing them as Xlib does when it closes
// the display, and trimming, gives back what the queue took at its longest.
void PlatformHooks::HandBackQueueMemory() {
  if (watchedDisplay != nullptr) {
    XLockDisplay(watchedDisplay);
    _XQEvent* entry = std::exchange(watchedDisplay->qfree, nullptr);
    while (entry != nullptr)
      Xfree(std::exchange(entry, entry->next));
    XUnlockDisplay(watchedDisplay);
  }
  malloc_trim(0);
}

bool PlatformHooks::Destroyed(const SDL_Event& event) const {
  return destroyedEventType != 0 && event.type == destroyedEventType;
}

std::optional<bool> PlatformHooks::MaximisedNews(const SDL_Event& event) const {
  return TakeMaximisedNews(event);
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

void PlatformHooks::EndIfDisplayLost() const {
  if (watchedWayland == nullptr || wl_display_get_error(watchedWayland) == 0)
    return;
  // The socket's name, as WAYLAND_DISPLAY gave it or libwayland's default.
  const char* name = std::getenv("WAYLAND_DISPLAY");
  EndForLostDisplay(name != nullptr && *name != '\0' ? name : "wayland-0");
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

namespace {

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

void ChooseVideoDrivers() {
  const std::string order = VideoDriverOrder({
      .videoDriver = Environment("SDL_VIDEODRIVER"),
      .display = Environment("DISPLAY"),
      .waylandDisplay = Environment("WAYLAND_DISPLAY"),
      .waylandSocket = Environment("WAYLAND_SOCKET"),
      .runtimeDir = Environment("XDG_RUNTIME_DIR"),
      .currentDesktop = Environment("XDG_CURRENT_DESKTOP"),
      .swaySocket = Environment("SWAYSOCK"),
  });
  if (order.empty())
    throw std::runtime_error("no display to show the window on");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, order.c_str());
}

// X11 places and scales through the screen it reads, and reports a leave as a
// movement first; Wayland's compositor does both itself, and SDL's surface will
// not do there. A user's choice may name any other driver SDL has (kmsdrm,
// say): the stored place on SDL's own surface.
VideoDriver DriverTraits(const std::string& name) {
  VideoDriver driver{.name = name};
  if (!ShowsWindows(driver.name))
    return driver;
  driver.showsWindows = true;
  if (driver.name == "wayland") {
    driver.placement = VideoDriver::Placement::Compositor;
    driver.nativeFrame = true;
    return driver;
  }
  driver.leavingReports = true;
  if (driver.name == "x11") {
    driver.placement = VideoDriver::Placement::Desktop;
    driver.plainSurface = true;
  }
  return driver;
}

std::optional<DesktopScreen> ReadDesktop() {
  return ReadX11Screen();
}

std::unique_ptr<WindowFrame> MakeNativeFrame(SDL_Window& window) {
  return std::make_unique<WaylandFrame>(window);
}

// Only a display that shows windows can show the box. SDL's boxes fork a copy of
// the game (X11) or run whatever `zenity` PATH finds first (Wayland): on X11 the
// game draws its own, on Wayland it shows none.
void ShowFatalErrorBox(const std::string& line) {
  const VideoDriver driver = CurrentVideoDriver();
  if (driver.showsWindows && driver.name == "x11")
    ShowX11ErrorBox("Quorvel", line);
}

}  // namespace quorvel
