/*
 * Sorts X events and errors purely by comparing the values passed in, keeping no state and asking
 * the server nothing.
 */
#include "platform/linux/x11_event_trust.h"

namespace quorvel {

Belief Judge(int type, bool synthetic, Atom messageType, const DragMessages& drag) {
  if (type == ClientMessage) {
    // Drag atoms still at None must not match a message type of None.
    const bool dragging =
        messageType != None && (messageType == drag.enter || messageType == drag.position ||
                                messageType == drag.leave || messageType == drag.drop);
    return dragging ? Belief::Drop : Belief::Take;
  }
  if (!synthetic)
    return Belief::Take;
  return type == ConfigureNotify ? Belief::PlaceOnly : Belief::Drop;
}

bool AboutOthersResource(const XErrorEvent& error, XID resourceBase, XID resourceMask) {
  switch (error.error_code) {
    case BadWindow:
    case BadPixmap:
    case BadCursor:
    case BadFont:
    case BadDrawable:
    case BadColor:
    case BadGC:
      // With base 0x400000 and mask 0x1fffff, 0x400007 leaves the base, so it is ours; 0x600007
      // leaves 0x600000, another's.
      return (error.resourceid & ~resourceMask) != resourceBase;
    default:
      return false;
  }
}

}  // namespace quorvel
