#include "window/process_guard.h"

namespace quorvel {

// The browser has no standard descriptors to guard, no session bus and no
// signals: closing the tab simply ends the page.
ProcessGuard::ProcessGuard() = default;
ProcessGuard::~ProcessGuard() = default;
ProcessGuard::SdlForwarding::SdlForwarding(ProcessGuard& guard) : guard_(guard) {}
ProcessGuard::SdlForwarding::~SdlForwarding() = default;

}  // namespace quorvel
