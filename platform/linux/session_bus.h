#pragma once

#include <string_view>

namespace quorvel {

// Whether libdbus, given `address` as DBUS_SESSION_BUS_ADDRESS, could only connect
// to a bus that is already there. Anything else may make it start one: an empty
// value or "autolaunch:" forks dbus-launch, "unixexec:" runs a program, and a
// transport it does not know may mean either on another version. Every entry of
// the ';'-separated list counts, since libdbus tries them in turn.
bool OnlyConnects(std::string_view address);

}  // namespace quorvel
