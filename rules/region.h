#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "rules/components.h"

namespace quorvel {

// Rectangle arithmetic for damage. Edges are computed in 64 bits, so no sum of a
// coordinate and an extent can overflow; every result lies within its inputs.
bool IsEmpty(const TRect& r);
TRect Intersection(const TRect& a, const TRect& b);
// The smallest rectangle holding both; an empty one adds nothing.
TRect Bounding(const TRect& a, const TRect& b);
bool Encloses(const TRect& outer, const TRect& inner);
TRect Offset(const TRect& r, int dx, int dy);
// `a` without what `cover` hides of it, when that leaves one rectangle: `a`
// itself when it does not (the rest is still damaged, only more than needed).
TRect Trimmed(const TRect& a, const TRect& cover);
// `a` less `b`: up to four disjoint rectangles (bands above and below `b`, then
// the pieces left and right of it), written to `out`; returns how many.
std::size_t Subtract(const TRect& a, const TRect& b, std::array<TRect, 4>& out);

// A small set of disjoint-or-merged rectangles that must be painted again. It never
// allocates: beyond a few rectangles it keeps their bounding rectangle instead.
class Region {
 public:
  static constexpr std::size_t kMaxRects = 8;

  // Overlapping or edge-sharing rectangles are merged into their bounding one.
  void Add(const TRect& rect);
  void Clear() { count_ = 0; }
  bool Empty() const { return count_ == 0; }
  std::span<const TRect> Rects() const { return {rects_.data(), count_}; }
  TRect Bounds() const;
  // The pixels covered, counting each rectangle once (they do not overlap).
  long long Area() const;

 private:
  std::array<TRect, kMaxRects> rects_{};
  std::size_t count_ = 0;
};

}  // namespace quorvel
