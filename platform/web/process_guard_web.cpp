#include "window/ports/process_guard.h"

namespace quorvel {

// The browser has no standard descriptors to guard, no session bus and no
// signals: closing the tab simply ends the page.
ProcessGuard::ProcessGuard() = default;
ProcessGuard::~ProcessGuard() = default;
// Nothing to forward: the guard is kept only because the desktop's needs it.
ProcessGuard::SdlForwarding::SdlForwarding(ProcessGuard& guard) : guard_(guard) {
  static_cast<void>(guard_);
}
ProcessGuard::SdlForwarding::~SdlForwarding() = default;

}  // namespace quorvel
