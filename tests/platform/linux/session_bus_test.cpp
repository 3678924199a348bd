#include "platform/linux/session_bus.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

struct AddressCase {
  std::string address;
  bool onlyConnects;
};

TEST(SessionBusAddress, OnlyAListOfConnectingTransportsIsKept) {
  const AddressCase cases[] = {
      {"unix:path=/run/user/1000/bus", true},
      {"unix:abstract=/tmp/dbus-x,guid=0123", true},
      {"unix:runtime=yes", true},
      {"tcp:host=localhost,port=4000", true},
      {"unix:path=/a;tcp:host=localhost,port=4000;nonce-tcp:host=h,port=1", true},
      // libdbus starts a bus of its own for these.
      {"", false},
      {"autolaunch:", false},
      {"autolaunch:scope=*user", false},
      {"unix:path=/gone;autolaunch:", false},
      {"unixexec:path=/bin/sh,argv0=sh", false},
      {"launchd:env=X", false},
      // What libdbus does with these depends on its version: nothing is assumed.
      {"unix:path=/a;", false},
      {";unix:path=/a", false},
      {"unix", false},
      {"Unix:path=/a", false},
      {"systemd:", false},
      {"disabled:", false},
  };
  for (const AddressCase& c : cases)
    EXPECT_EQ(OnlyConnects(c.address), c.onlyConnects) << '"' << c.address << '"';
}

}  // namespace
}  // namespace quorvel
