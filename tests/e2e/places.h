#pragma once

#include "tests/e2e/bands.h"
#include "tests/e2e/pixels.h"

namespace quorvel::e2e {

// Places in the form's client area that the real-window tests and the soak aim at.

// Column 2 is the bare background beside the field or a band, wherever the
// field is: a movement there loses at any moment of play.
inline constexpr Point kHazard{2, 200};
// Inside the clock at any size from 8 points up.
inline constexpr Point kOnClock{20, 12};
inline constexpr Point kOnCloseMark{677, 17};
inline constexpr Point kOnAboutCloseMark{640, 40};
// The bare top band in the lost layout, clear of every label.
inline constexpr Point kOnTopBand{300, 60};

// The labels' top-left corners (the banner's in the lost layout).
inline constexpr Point kClock{12, 7};
inline constexpr Point kBest{612, 7};
inline constexpr Point kCloseMark{672, 8};
inline constexpr Point kBanner{8 + 96, kLostPosition + 24};

}  // namespace quorvel::e2e
