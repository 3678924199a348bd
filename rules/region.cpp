/*
 * Computes with damaged areas as rectangles whose right and bottom edges lie one past the last
 * pixel. The free functions turn rectangles into edges, compare or combine those, and turn the
 * outcome back, giving a default TRect when nothing is left. Region::Add builds on them: it
 * absorbs whatever the new rectangle overlaps or completes, so the stored rectangles are never
 * empty and never overlap. Only the first count_ entries of its array are live.
 */
#include "rules/region.h"

#include <algorithm>
#include <cstdint>

namespace quorvel {
namespace {

struct Edges {
  std::int64_t left;
  std::int64_t top;
  std::int64_t right;
  std::int64_t bottom;
};

Edges EdgesOf(const TRect& r) {
  // The left operand is widened before the addition, so a Left of 2147483647 with a Width of 10
  // does not wrap.
  return {r.Left, r.Top, std::int64_t{r.Left} + r.Width, std::int64_t{r.Top} + r.Height};
}

// Only called with edges inside some input rectangle, so every value fits.
TRect FromEdges(const Edges& e) {
  // Crossed edges mean no common area: columns 0..10 and 20..30 intersect to left 20, right 10,
  // which ends here.
  if (e.right <= e.left || e.bottom <= e.top)
    return {};
  return {static_cast<int>(e.left), static_cast<int>(e.top), static_cast<int>(e.right - e.left),
          static_cast<int>(e.bottom - e.top)};
}

bool Overlap(const TRect& a, const TRect& b) {
  return !IsEmpty(Intersection(a, b));
}

// Whether the two together are exactly their bounding rectangle.
bool UnionIsRect(const TRect& a, const TRect& b) {
  const Edges x = EdgesOf(a);
  const Edges y = EdgesOf(b);
  const bool sameColumns = x.left == y.left && x.right == y.right;
  const bool sameRows = x.top == y.top && x.bottom == y.bottom;
  // The comparisons include equality, so touching counts: {0, 0, 10, 5} and {0, 5, 10, 5} form one
  // rectangle, while a gap of one row fails.
  return (sameColumns && x.top <= y.bottom && y.top <= x.bottom) ||
         (sameRows && x.left <= y.right && y.left <= x.right);
}

}  // namespace

bool IsEmpty(const TRect& r) {
  return r.Width <= 0 || r.Height <= 0;
}

TRect Intersection(const TRect& a, const TRect& b) {
  if (IsEmpty(a) || IsEmpty(b))
    return {};
  const Edges x = EdgesOf(a);
  const Edges y = EdgesOf(b);
  return FromEdges({std::max(x.left, y.left), std::max(x.top, y.top), std::min(x.right, y.right),
                    std::min(x.bottom, y.bottom)});
}

TRect Bounding(const TRect& a, const TRect& b) {
  // An empty rectangle is skipped, not merged, because its position would otherwise stretch the
  // result towards it.
  if (IsEmpty(a))
    return IsEmpty(b) ? TRect{} : b;
  if (IsEmpty(b))
    return a;
  const Edges x = EdgesOf(a);
  const Edges y = EdgesOf(b);
  return FromEdges({std::min(x.left, y.left), std::min(x.top, y.top), std::max(x.right, y.right),
                    std::max(x.bottom, y.bottom)});
}

bool Encloses(const TRect& outer, const TRect& inner) {
  if (IsEmpty(inner))
    return true;
  // An enclosed rectangle comes out of the intersection unchanged; any part outside `outer` would
  // have been cut off.
  return Intersection(outer, inner) == inner;
}

TRect Offset(const TRect& r, int dx, int dy) {
  return {r.Left + dx, r.Top + dy, r.Width, r.Height};
}

TRect Trimmed(const TRect& a, const TRect& cover) {
  if (IsEmpty(a) || !Overlap(a, cover))
    return a;
  if (Encloses(cover, a))
    return {};
  const Edges r = EdgesOf(a);
  const Edges c = EdgesOf(cover);
  // The cover must also reach the top or bottom edge. For `a` {0, 0, 100, 50} and a cover {-10,
  // 30, 200, 40}, the cover's bottom 70 passes 50, so {0, 0, 100, 30} remains. A strip through the
  // middle would leave two pieces, and `a` is returned whole.
  if (c.left <= r.left && c.right >= r.right) {  // across the whole width
    if (c.top <= r.top)
      return FromEdges({r.left, c.bottom, r.right, r.bottom});
    if (c.bottom >= r.bottom)
      return FromEdges({r.left, r.top, r.right, c.top});
  }
  if (c.top <= r.top && c.bottom >= r.bottom) {  // across the whole height
    if (c.left <= r.left)
      return FromEdges({c.right, r.top, r.right, r.bottom});
    if (c.right >= r.right)
      return FromEdges({r.left, r.top, c.left, r.bottom});
  }
  return a;
}

std::size_t Subtract(const TRect& a, const TRect& b, std::array<TRect, 4>& out) {
  const TRect common = Intersection(a, b);
  if (IsEmpty(common)) {
    out[0] = a;
    return IsEmpty(a) ? 0 : 1;
  }
  const Edges r = EdgesOf(a);
  // Edges of the common part, not of `b`, keep all pieces inside `a`. Taking {4, 4, 2, 2} from {0,
  // 0, 10, 10} gives areas 40, 40, 8 and 8, which is 100 less 4.
  const Edges c = EdgesOf(common);
  const std::array pieces{
      FromEdges({r.left, r.top, r.right, c.top}),
      FromEdges({r.left, c.bottom, r.right, r.bottom}),
      FromEdges({r.left, c.top, c.left, c.bottom}),
      FromEdges({c.right, c.top, r.right, c.bottom}),
  };
  std::size_t count = 0;
  // Pieces without area are dropped and the rest packed to the front; entries of `out` past the
  // count are not written.
  for (const TRect& piece : pieces) {
    if (!IsEmpty(piece))
      out[count++] = piece;
  }
  return count;
}

void Region::Add(const TRect& rect) {
  if (IsEmpty(rect))
    return;
  TRect merged = rect;
  // Merging may make the result touch others, so go round until nothing merges.
  for (std::size_t i = 0; i < count_;) {
    const TRect& existing = rects_[i];
    if (Encloses(existing, merged))
      return;
    if (Overlap(existing, merged) || UnionIsRect(existing, merged)) {
      // The bounding rectangle is taken before the slot is overwritten, since `existing` refers to
      // that slot. The last entry then fills the gap, so order is not kept. Each merge lowers
      // count_, so restarting at 0 must come to an end.
      merged = Bounding(existing, merged);
      rects_[i] = rects_[--count_];
      i = 0;
      continue;
    }
    ++i;
  }
  // With all slots taken and nothing to merge, everything collapses into one box, which may cover
  // undamaged pixels but loses no damage.
  if (count_ == kMaxRects) {
    rects_[0] = Bounding(Bounds(), merged);
    count_ = 1;
    return;
  }
  rects_[count_++] = merged;
}

TRect Region::Bounds() const {
  TRect bounds;
  for (const TRect& r : Rects())
    bounds = Bounding(bounds, r);
  return bounds;
}

long long Region::Area() const {
  long long area = 0;
  for (const TRect& r : Rects())
    area += static_cast<long long>(r.Width) * r.Height;
  return area;
}

}  // namespace quorvel
