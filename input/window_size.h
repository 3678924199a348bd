#pragma once

#include <algorithm>
#include <cstdint>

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

// The largest frame the game draws. SDL 2.26 sizes a window surface in an int of
// bytes, which wraps beyond 2 GiB, and X11 places image rows with 16-bit signed
// coordinates; well inside both, 64 Mpixels (256 MiB) holds a window maximised
// across three 8K monitors. Another client can make the window far larger.
inline constexpr int kLargestFrameSide = 32767;
inline constexpr std::int64_t kLargestFramePixels = std::int64_t{1} << 26;

// Whether a frame of `width` x `height` pixels can be drawn at all.
constexpr bool FrameDrawable(int width, int height) {
  return width > 0 && height > 0 && width <= kLargestFrameSide && height <= kLargestFrameSide &&
         std::int64_t{width} * height <= kLargestFramePixels;
}

}  // namespace quorvel
