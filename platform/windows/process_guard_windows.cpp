#include "window/ports/process_guard.h"

namespace quorvel {

// Windows starts a GUI program with its standard handles as they are, runs no
// session bus and has no POSIX signals: a close by the system arrives as a
// window message, which SDL turns into SDL_QUIT itself.
ProcessGuard::ProcessGuard() = default;
ProcessGuard::~ProcessGuard() = default;
ProcessGuard::SdlForwarding::SdlForwarding(ProcessGuard& guard) : guard_(guard) {}
ProcessGuard::SdlForwarding::~SdlForwarding() = default;

}  // namespace quorvel
