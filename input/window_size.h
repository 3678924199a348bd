#pragma once

#include <algorithm>

namespace quorvel {

// The longest side the form takes from the window system. X11 stops at 32767, other
// systems report any int; no screen comes near this, and within it every sum of a
// size and a clamped pointer coordinate (PointerRouter::kFarAway) stays exact.
inline constexpr int kLargestWindowSide = 1 << 24;

// A side of the window's client area as the form takes it: never negative, never
// beyond kLargestWindowSide.
constexpr int ClampWindowSide(int side) {
  return std::clamp(side, 0, kLargestWindowSide);
}

}  // namespace quorvel
