/*
 * Places a window by settling the usable area first, then clamping x and y independently with the
 * same helper.
 */
#include "desktop/placement.h"

#include <algorithm>

namespace quorvel {
namespace {

std::optional<TRect> Overlap(const TRect& a, const TRect& b) {
  const int left = std::max(a.Left, b.Left);
  const int top = std::max(a.Top, b.Top);
  const int right = std::min(a.Right(), b.Right());
  const int bottom = std::min(a.Bottom(), b.Bottom());
  // Rectangles that merely touch count as apart, so UsableArea falls back to the whole monitor.
  if (right <= left || bottom <= top)
    return std::nullopt;
  return TRect{left, top, right - left, bottom - top};
}

// One axis: the area starts at `start` and is `room` long.
int Fit(int wanted, int length, int start, int room) {
  // Without this exit, a longer window would put the clamp's upper bound below its lower one,
  // which is undefined behaviour.
  if (length >= room)
    return start;
  // With start 0, room 1000 and length 700, a wanted 500 becomes 300.
  return std::clamp(wanted, start, start + room - length);
}

}  // namespace

TRect UsableArea(const Desktop& desktop) {
  if (desktop.workArea) {
    if (const std::optional<TRect> both = Overlap(desktop.primary, *desktop.workArea))
      return *both;
  }
  return desktop.primary;
}

ScreenPoint PlaceWindow(ScreenPoint stored, Extent size, const Desktop& desktop) {
  const TRect area = UsableArea(desktop);
  return {Fit(desktop.primary.Left + stored.x, size.Width, area.Left, area.Width),
          Fit(desktop.primary.Top + stored.y, size.Height, area.Top, area.Height)};
}

}  // namespace quorvel
