#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "tests/e2e/pixels.h"

// Another client on the game's X display, sending the game's window what any
// client may send any window: drag-and-drop messages and made-up events.
namespace quorvel::e2e {

enum class XVisit {
  // An XdndEnter whose source window does not exist and whose type list is to
  // be read from that window (more than three types).
  DragFromMissingSource,
  // A source window with its type list that enters, moves over the field, and is
  // destroyed before the game can read the list; then its drop.
  DragFromDyingSource,
  // Seven synthetic ConfigureNotify at -30000,40000, sized from 0 x 0 to 65535 x 16385.
  FakeConfigures,
  // Twenty thousand synthetic core events of every kind, random fields, one seed.
  FakeCoreEvents,
  // A synthetic DestroyNotify naming the window.
  FakeDestroy,
};

// Sends `visit` to `window` on `display` from a connection of its own, and
// returns once the server has handled it all. Errors the visit causes in its own
// connection (a dead source, say) are the visitor's and are ignored.
void VisitWindow(const std::string& display, Window window, XVisit visit);

// Where `window` lies on the screen and its size, as the server has it; empty
// when it does not exist.
std::optional<Rect> PlaceOnScreen(const std::string& display, Window window);

// Whether `window` offers to take drops (its XdndAware property).
bool OffersDrops(const std::string& display, Window window);

}  // namespace quorvel::e2e
