#pragma once

#include <string>

#include "rules/color.h"

namespace quorvel {

enum class Charset { Default, Cyrillic };

// The form was laid out at 96 pixels per inch; sizes are points at run time.
inline constexpr int kPixelsPerInch = 96;

// Both round to the nearest integer, halves away from zero.
int PointsToPixels(int points);
int PixelsToPoints(int pixels);

struct TFont {
  std::string Name;  // the family
  int Size = 8;      // points
  Charset charset = Charset::Default;
  TColor Color = clWindowText;

  // The character height in pixels (cell height less internal leading).
  int Height() const { return PointsToPixels(Size); }
  friend bool operator==(const TFont&, const TFont&) = default;
};

}  // namespace quorvel
