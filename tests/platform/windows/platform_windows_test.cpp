#include <gtest/gtest.h>

#include <array>
#include <string>

#include "window/ports/platform.h"

namespace quorvel {
namespace {

using Placement = VideoDriver::Placement;

// SDL's Windows driver: a window placed and scaled by the desktop the platform
// reads, SDL's leaving movement dropped; the drivers that show nothing open no
// window.
TEST(DriverTraits, DecideWhatTheWindowLayerDoesOnEachWindowsDriver) {
  struct TraitsCase {
    std::string name;
    bool showsWindows;
    bool leavingReports;
    Placement placement;
  };
  const std::array cases{
      TraitsCase{"windows", true, true, Placement::Desktop},
      TraitsCase{"offscreen", false, false, Placement::Stored},
      TraitsCase{"dummy", false, false, Placement::Stored},
      TraitsCase{"", false, false, Placement::Stored},
  };
  for (const TraitsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const VideoDriver driver = DriverTraits(c.name);
    EXPECT_EQ(driver.showsWindows, c.showsWindows);
    EXPECT_EQ(driver.leavingReports, c.leavingReports);
    EXPECT_EQ(driver.placement, c.placement);
    EXPECT_FALSE(driver.nativeFrame);
    EXPECT_FALSE(driver.plainSurface);
  }
}

}  // namespace
}  // namespace quorvel
