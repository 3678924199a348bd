#include "desktop/placement.h"

#include <algorithm>
#include <initializer_list>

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

// One axis of an area: where it starts and how long it is.
struct Span {
  int start = 0;
  int length = 0;
};

// Where a window `length` long goes that wants to start at `wanted`: in the
// first of `spans` (each within the next) that holds it, moved the least;
// where none does, at the last one's start.
int Fit(int wanted, int length, std::initializer_list<Span> spans) {
  Span widest;
  for (const Span& span : spans) {
    if (length <= span.length)
      return std::clamp(wanted, span.start, span.start + span.length - length);
    widest = span;
  }
  return widest.start;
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
  const TRect& monitor = desktop.primary;
  const TRect& screen = desktop.screen.value_or(monitor);
  return {
      Fit(monitor.Left + stored.x, size.Width,
          {{area.Left, area.Width}, {monitor.Left, monitor.Width}, {screen.Left, screen.Width}}),
      Fit(monitor.Top + stored.y, size.Height,
          {{area.Top, area.Height}, {monitor.Top, monitor.Height}, {screen.Top, screen.Height}})};
}

}  // namespace quorvel
