#pragma once

#include <cstdint>

#include "rules/form.h"
#include "tests/e2e/pixels.h"
#include "tests/oracle/whole_frame.h"

namespace quorvel::e2e {

// The client area at `factor` as the form drawn whole from its model gives it
// (no damage, no caches, not the game's painter): what the window must show in
// the same state, pixel for pixel.
Pixels WholeDrawn(const TForm& form, oracle::WholeFrame& whole, int factor = 1);

// A digest of every pixel, to look a grab up among many expected frames.
std::uint64_t Digest(const Pixels& pixels);

// How many pixels differ; grids of different sizes differ everywhere.
int Differing(const Pixels& a, const Pixels& b);

}  // namespace quorvel::e2e
