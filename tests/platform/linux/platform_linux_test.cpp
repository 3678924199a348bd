#include <gtest/gtest.h>

#include <array>
#include <string>

#include "window/ports/platform.h"

namespace quorvel {
namespace {

using Placement = VideoDriver::Placement;

struct TraitsCase {
  std::string name;
  bool showsWindows;
  bool leavingReports;
  Placement placement;
  bool nativeFrame;
  bool plainSurface;
};

// Each row is what the window layer does on that driver: whether it opens a
// window at all, drops SDL's leaving movement, reads the X screen for its place
// and scale or leaves both to the compositor, draws on a Wayland frame of its
// own, and turns SDL's renderer off behind the window surface.
TEST(DriverTraits, DecideWhatTheWindowLayerDoesOnEachLinuxDriver) {
  const std::array cases{
      TraitsCase{"x11", true, true, Placement::Desktop, false, true},
      TraitsCase{"wayland", true, false, Placement::Compositor, true, false},
      // A user's choice of another driver SDL has: the stored place, SDL's surface.
      TraitsCase{"KMSDRM", true, true, Placement::Stored, false, false},
      TraitsCase{"offscreen", false, false, Placement::Stored, false, false},
      TraitsCase{"dummy", false, false, Placement::Stored, false, false},
      // SDL's video not running.
      TraitsCase{"", false, false, Placement::Stored, false, false},
  };
  for (const TraitsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const VideoDriver driver = DriverTraits(c.name);
    EXPECT_EQ(driver.name, c.name);
    EXPECT_EQ(driver.showsWindows, c.showsWindows);
    EXPECT_EQ(driver.leavingReports, c.leavingReports);
    EXPECT_EQ(driver.placement, c.placement);
    EXPECT_EQ(driver.nativeFrame, c.nativeFrame);
    EXPECT_EQ(driver.plainSurface, c.plainSurface);
  }
}

}  // namespace
}  // namespace quorvel
