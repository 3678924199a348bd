#include "desktop/scale_factor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), factor);
    if (error == std::errc{} && end == text.data() + text.size() && factor >= 1)
      return std::min(factor, kLargestFactor);
  }
  return xftDpi ? DpiScaleFactor(*xftDpi) : 1;
}

int DpiScaleFactor(double dpi) {
  const double factor = std::floor(dpi / kLaidOutDpi + 0.5);
  // Also what is not a number comes out as 1.
  return factor >= 1 ? static_cast<int>(std::min(factor, double{kLargestFactor})) : 1;
}

PointerEvent InFormPixels(PointerEvent event, int factor) {
  const auto down = [factor](int v) { return v >= 0 ? v / factor : -((-v + factor - 1) / factor); };
  event.x = down(event.x);
  event.y = down(event.y);
  return event;
}

}  // namespace quorvel
