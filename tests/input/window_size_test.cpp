#include "input/window_size.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(FrameDrawable, HoldsForEveryFrameSdlCanAddressAndNoOther) {
  const struct {
    int width, height;
    bool drawable;
  } cases[] = {
      {688, 446, true},          {1, 1, true},
      {8192, 8192, true},     // exactly the most pixels
      {32767, 2048, true},    // the longest side X11 places
      {8192, 8193, false},    // one row beyond the most pixels
      {32768, 1, false},      // beyond X11's signed 16-bit coordinates
      {65535, 16385, false},  // 4 GiB: wraps SDL's int byte count to a small buffer
      {32767, 32767, false},  // just under 4 GiB: more memory than SDL gets
      {0, 446, false},           {688, -1, false},
      {1 << 24, 1 << 24, false},  // the product needs 64 bits
  };
  for (const auto& c : cases)
    EXPECT_EQ(FrameDrawable(c.width, c.height), c.drawable) << c.width << " x " << c.height;
}

}  // namespace
}  // namespace quorvel
