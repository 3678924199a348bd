#pragma once

#include <X11/Xlib.h>

// What the game believes of the X events and errors that other clients can
// cause. Any client may send the game's window any event with XSendEvent; the
// server marks such an event synthetic, and it proves nothing: a made-up
// DestroyNotify, a made-up size or a made-up click. Only ClientMessage events
// are meant to come so (a window manager's close, its ping). A synthetic
// ConfigureNotify is what a window manager sends after it moved the window's
// frame (ICCCM 4.1.5): news of the window's place, never of its size.
namespace quorvel {

enum class Belief { Take, Drop, PlaceOnly };

// The drag-and-drop messages a drag source sends: the game takes no drops, and
// answering them would have it read properties of the source's windows.
struct DragMessages {
  Atom enter = None;
  Atom position = None;
  Atom leave = None;
  Atom drop = None;
};

// `messageType` matters only for a ClientMessage.
Belief Judge(int type, bool synthetic, Atom messageType, const DragMessages& drag);

// Whether `error` names a resource (a window, a pixmap, a font...) that this
// connection did not make: another client's, which that client may destroy at
// any moment. `resourceBase` and `resourceMask` are the connection's own
// (Display's resource_base and resource_mask).
bool AboutOthersResource(const XErrorEvent& error, XID resourceBase, XID resourceMask);

}  // namespace quorvel
