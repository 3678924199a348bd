#pragma once

#include <cstdint>

#include "rules/form.h"
#include "tests/e2e/pixels.h"
#include "window/text.h"

namespace quorvel::e2e {

// The client area as a full repaint of `form` gives it, drawn offscreen by the
// game's own painter: what the window must show in the same state.
Pixels FullRepaint(const TForm& form, TextRenderer& text);

// A digest of every pixel, to look a grab up among many expected frames.
std::uint64_t Digest(const Pixels& pixels);

// How many pixels differ; grids of different sizes differ everywhere.
int Differing(const Pixels& a, const Pixels& b);

}  // namespace quorvel::e2e
