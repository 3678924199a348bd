/*
 * Sends hostile or made-up X events to a window from a separate connection, and asks the server
 * where a window lies and whether it takes drops. Each public function opens a Visitor for its own
 * duration, and VisitWindow hands it to one helper per kind of visit. The helpers mostly just
 * queue requests. The Visitor's destructor pushes out what is left and waits for the server, so a
 * visit is complete when its function returns.
 */
#include "tests/e2e/hostile_x_events.h"

#include <X11/Xatom.h>

#include <array>
#include <cstring>
#include <random>
#include <stdexcept>
#include <utility>

#include "tests/e2e/running_game.h"
#include "tests/e2e/x_session.h"

namespace quorvel::e2e {
namespace {

// Xlib's default handler would print the error and end the process.
int IgnoreError(Display* /*display*/, XErrorEvent* /*error*/) {
  return 0;
}

// A connection of the visitor's own; while it is open, errors in it are ignored.
class Visitor {
 public:
  explicit Visitor(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
    if (!display_)
      throw std::runtime_error("cannot open the display " + name);
    // Installed only after the connection is known to be open: a constructor that throws gets no
    // destructor call, so the old handler would never come back. Xlib keeps one handler for the
    // whole process, so visitors that overlap must end in reverse order.
    previous_ = XSetErrorHandler(&IgnoreError);
  }
  ~Visitor() {
    // Errors arrive later than the requests that caused them. Waiting here brings them in while
    // IgnoreError is still installed.
    XSync(display_.get(), False);
    XSetErrorHandler(previous_);
  }
  Visitor(const Visitor&) = delete;
  Visitor& operator=(const Visitor&) = delete;

  Display* Get() const { return display_.get(); }
  Atom Intern(const char* name) const { return XInternAtom(display_.get(), name, False); }

 private:
  DisplayHandle display_;
  XErrorHandler previous_ = nullptr;
};

void SendDnd(const Visitor& visitor, Window window, Atom message, const std::array<long, 5>& data) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = message;
  event.xclient.format = 32;
  for (std::size_t i = 0; i < data.size(); ++i)
    event.xclient.data.l[i] = data[i];
  // With an empty mask the server delivers the event to the client that created the window,
  // whatever events that client selected.
  XSendEvent(visitor.Get(), window, False, NoEventMask, &event);
}

// "More than three types" and protocol version 5.
constexpr long kTypeListFlags = 1 | (5 << 24);

// A screen point over the field, packed as XdndPosition carries it.
long OverTheField() {
  const Point at = OnScreen({300, 146});
  // For example, 436,332 packs to 436 * 65536 + 332 = 28574028. The y must lie in 0 to 65535, or
  // it would spill into the bits of x.
  return (static_cast<long>(at.x) << 16) | at.y;
}

void DragFromMissingSource(const Visitor& visitor, Window window) {
  // No window has the id 0, so a request for the type list from this source fails.
  SendDnd(visitor, window, visitor.Intern("XdndEnter"), {0, kTypeListFlags, 0, 0, 0});
}

void DragFromDyingSource(const Visitor& visitor, Window window) {
  Display* display = visitor.Get();
  // Every atom first: asking for one is a round trip, which would hand the game
  // the messages before the source is gone.
  const Atom enter = visitor.Intern("XdndEnter");
  const Atom position = visitor.Intern("XdndPosition");
  const Atom drop = visitor.Intern("XdndDrop");
  const long copy = static_cast<long>(visitor.Intern("XdndActionCopy"));
  // Five types, more than the three an XdndEnter can carry, so the full list stands only in the
  // source's property.
  std::array<Atom, 5> types{visitor.Intern("text/uri-list"), visitor.Intern("text/plain"),
                            visitor.Intern("UTF8_STRING"), visitor.Intern("STRING"),
                            visitor.Intern("TEXT")};
  const Window source =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XChangeProperty(display, source, visitor.Intern("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(types.data()),
                  static_cast<int>(types.size()));
  // The window and its list exist on the server before any message names them. The output buffer
  // is empty again, and nothing below waits for a reply.
  XSync(display, False);
  const long from = static_cast<long>(source);
  SendDnd(visitor, window, enter, {from, kTypeListFlags, 0, 0, 0});
  SendDnd(visitor, window, position, {from, 0, OverTheField(), CurrentTime, copy});
  // In the same flush as the messages: the server ends the source before the
  // game can ask it anything.
  XDestroyWindow(display, source);
  SendDnd(visitor, window, position, {from, 0, OverTheField(), CurrentTime, copy});
  SendDnd(visitor, window, drop, {from, 0, CurrentTime, 0, 0});
}

void FakeConfigures(const Visitor& visitor, Window window) {
  // The last one too large for any frame: however many of them the game reads
  // at once, believed, it would ask for a drawable size at the place they name.
  constexpr std::array<std::pair<int, int>, 7> kSizes{
      {{0, 0}, {1, 1}, {-1, -1}, {32767, 32767}, {100000, 100000}, {688, 446}, {65535, 16385}}};
  for (const auto& [width, height] : kSizes) {
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = window;
    event.xconfigure.window = window;
    // The protocol carries positions as signed and sizes as unsigned 16-bit numbers: y 40000
    // arrives as -25536, a width of 100000 as 34464 and -1 as 65535.
    event.xconfigure.x = -30000;
    event.xconfigure.y = 40000;
    event.xconfigure.width = width;
    event.xconfigure.height = height;
    XSendEvent(visitor.Get(), window, False, StructureNotifyMask, &event);
  }
}

// Event kinds whose second field is the window the news is about.
bool NamesWindowTwice(int type) {
  switch (type) {
    case CreateNotify:
    case DestroyNotify:
    case UnmapNotify:
    case MapNotify:
    case MapRequest:
    case ReparentNotify:
    case ConfigureNotify:
    case ConfigureRequest:
    case GravityNotify:
    case CirculateNotify:
    case CirculateRequest:
      return true;
    default:
      return false;
  }
}

void FakeCoreEvents(const Visitor& visitor, Window window) {
  std::mt19937 random(30);
  std::uniform_int_distribution<int> type(KeyPress, MappingNotify);
  std::uniform_int_distribution<unsigned> byte(0, 255);
  for (int i = 0; i < 20000; ++i) {
    XEvent event;
    auto* bytes = reinterpret_cast<unsigned char*>(&event);
    for (std::size_t b = 0; b < sizeof event; ++b)
      bytes[b] = static_cast<unsigned char>(byte(random));
    // The fields set from here on must come after the random fill, which would overwrite them.
    event.type = type(random);
    event.xany.display = visitor.Get();
    event.xany.window = window;
    // These event structures share the layout of their two window fields, so one assignment serves
    // them all; xany.window has filled the first.
    if (NamesWindowTwice(event.type))
      event.xdestroywindow.window = window;
    // The protocol knows only formats 8, 16 and 32, which a random value would rarely hit.
    if (event.type == ClientMessage)
      event.xclient.format = 32;
    XSendEvent(visitor.Get(), window, False, NoEventMask, &event);
    // Waits after events 499, 999 and so on to 19999, so that the sender never runs more than 500
    // events ahead of the server.
    if (i % 500 == 499)
      XSync(visitor.Get(), False);
  }
}

void FakeDestroy(const Visitor& visitor, Window window) {
  XEvent event{};
  event.xdestroywindow.type = DestroyNotify;
  event.xdestroywindow.event = window;
  event.xdestroywindow.window = window;
  // Only the news is false: the server passes the event on and the window lives.
  XSendEvent(visitor.Get(), window, False, StructureNotifyMask, &event);
}

}  // namespace

void VisitWindow(const std::string& display, Window window, XVisit visit) {
  const Visitor visitor(display);
  switch (visit) {
    case XVisit::DragFromMissingSource:
      DragFromMissingSource(visitor, window);
      break;
    case XVisit::DragFromDyingSource:
      DragFromDyingSource(visitor, window);
      break;
    case XVisit::FakeConfigures:
      FakeConfigures(visitor, window);
      break;
    case XVisit::FakeCoreEvents:
      FakeCoreEvents(visitor, window);
      break;
    case XVisit::FakeDestroy:
      FakeDestroy(visitor, window);
      break;
  }
}

std::optional<Rect> PlaceOnScreen(const std::string& display, Window window) {
  const Visitor visitor(display);
  XWindowAttributes attributes;
  // For a window that does not exist this returns 0, and the error goes to the visitor's handler.
  if (XGetWindowAttributes(visitor.Get(), window, &attributes) == 0)
    return std::nullopt;
  int x = 0;
  int y = 0;
  Window child = 0;
  // The attributes give a position relative to the parent, which may be a window manager's frame.
  // Translating the window's own origin to the root gives the place on the screen.
  XTranslateCoordinates(visitor.Get(), window, attributes.root, 0, 0, &x, &y, &child);
  return Rect{x, y, attributes.width, attributes.height};
}

bool OffersDrops(const std::string& display, Window window) {
  const Visitor visitor(display);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(visitor.Get(), window, visitor.Intern("XdndAware"), 0, 1, False,
                     AnyPropertyType, &type, &format, &count, &after, &data);
  if (data != nullptr)
    XFree(data);
  // The property's presence decides, not its value. The type stays None when the property or the
  // window is missing.
  return type != None;
}

}  // namespace quorvel::e2e
