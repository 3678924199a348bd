#pragma once

#include <cstdint>

#include "rules/form.h"
#include "tests/e2e/pixels.h"

namespace quorvel::e2e {

// The client area of `form` drawn whole from its model, offscreen, at `factor`
// (oracle::WholeFrame, in the window surface's format on a 24-bit X server): what
// the window must show in the same state, each frame painted by damage included.
Pixels WholeDrawn(const TForm& form, int factor = 1);

// A digest of every pixel, to look a grab up among many expected frames.
std::uint64_t Digest(const Pixels& pixels);

// How many pixels differ; grids of different sizes differ everywhere.
int Differing(const Pixels& a, const Pixels& b);

}  // namespace quorvel::e2e
