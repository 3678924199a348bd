#include "rules/font.h"

namespace quorvel {
namespace {

// Rounds numerator / denominator (denominator > 0) to nearest, halves away from zero.
int RoundedQuotient(long long numerator, long long denominator) {
  const long long twice = 2 * numerator;
  const long long q = twice >= 0 ? (twice + denominator) / (2 * denominator)
                                 : -((-twice + denominator) / (2 * denominator));
  return static_cast<int>(q);
}

}  // namespace

int PointsToPixels(int points) {
  return RoundedQuotient(1LL * points * kPixelsPerInch, 72);
}

int PixelsToPoints(int pixels) {
  return RoundedQuotient(1LL * pixels * 72, kPixelsPerInch);
}

}  // namespace quorvel
