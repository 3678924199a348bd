/*
 * Judges a bus address list by its text alone, without calling libdbus, and stops at the first
 * entry whose transport is not on the fixed list.
 */
#include "platform/linux/session_bus.h"

#include <array>

namespace quorvel {

bool OnlyConnects(std::string_view address) {
  // The transports that reach a listening bus and start nothing.
  constexpr std::array<std::string_view, 3> kConnecting{"unix", "tcp", "nonce-tcp"};
  if (address.empty())
    return false;
  for (;;) {
    const std::size_t end = address.find(';');
    const std::string_view entry = address.substr(0, end);
    // An entry without a colon fails, and so does the empty one after a trailing ';':
    // "unix:path=/a;" gives false.
    const std::size_t colon = entry.find(':');
    if (colon == std::string_view::npos)
      return false;
    const std::string_view method = entry.substr(0, colon);
    bool known = false;
    for (const std::string_view connecting : kConnecting)
      known = known || method == connecting;
    if (!known)
      return false;
    if (end == std::string_view::npos)
      return true;
    address.remove_prefix(end + 1);
  }
}

}  // namespace quorvel
