#include "desktop/scale_factor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace quorvel {
namespace {

constexpr double kLaidOutDpi = 96;
// Anything beyond is a mistaken setting, not a screen.
constexpr int kLargestFactor = 8;

std::string_view Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && blank(s.back()))
    s.remove_suffix(1);
  return s;
}

}  // namespace

int X11ScaleFactor(std::optional<std::string_view> gdkScale, std::optional<double> xftDpi) {
  if (gdkScale) {
    int factor = 0;
    const std::string_view text = Trimmed(*gdkScale);
    // The number must use up the whole text: "2.5" stops at the dot and falls through to the dpi.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), factor);
    if (error == std::errc{} && end == text.data() + text.size() && factor >= 1)
      return std::min(factor, kLargestFactor);
  }
  return xftDpi ? DpiScaleFactor(*xftDpi) : 1;
}

int DpiScaleFactor(double dpi) {
  // 144 dpi gives floor(1.5 + 0.5) = 2, 143 gives 1. The cap below is applied before the cast,
  // which could not hold a huge double.
  const double factor = std::floor(dpi / kLaidOutDpi + 0.5);
  // Also what is not a number comes out as 1.
  return factor >= 1 ? static_cast<int>(std::min(factor, double{kLargestFactor})) : 1;
}

PointerEvent FormScale::ToForm(PointerEvent event) const {
  const int factor = coordinates;
  // Rounded toward minus infinity without negating: -v overflows for INT_MIN.
  const auto down = [factor](int v) { return v / factor - (v % factor < 0 ? 1 : 0); };
  event.x = down(event.x);
  event.y = down(event.y);
  return event;
}

int FittingFactor(int wanted, Extent size, const Desktop& desktop) {
  const TRect area = UsableArea(desktop);
  int factor = std::max(wanted, 1);
  // Widened: a factor times a side cannot overflow whatever the screen says.
  const auto fits = [&](int f) {
    return std::int64_t{size.Width} * f <= area.Width &&
           std::int64_t{size.Height} * f <= area.Height;
  };
  // Wanted 3, a side of 800 on 1920: 2400 is too long, 1600 fits, so 2.
  while (factor > 1 && !fits(factor))
    --factor;
  return factor;
}

}  // namespace quorvel
