#pragma once

#include <string_view>

#include "rules/components.h"
#include "rules/font.h"

namespace quorvel::testing {

inline int CodePoints(std::string_view utf8) {
  int count = 0;
  for (const char c : utf8) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
      ++count;
  }
  return count;
}

// A deterministic stand-in for a real font: every character is half the
// character height wide, and a line is a quarter taller than the character height.
inline Extent MeasureByCodePoints(std::string_view text, const TFont& font) {
  const int height = font.Height();
  return {CodePoints(text) * height / 2, height + height / 4};
}

}  // namespace quorvel::testing
