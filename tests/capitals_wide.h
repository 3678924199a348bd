#pragma once

#include <string_view>

#include "rules/components.h"
#include "rules/font.h"

namespace quorvel::testing {

inline bool IsCapital(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= 0x0410 && c <= 0x042F) || c == 0x0401;
}

// A deterministic stand-in for the real fonts, shaped like them where it matters:
// a capital is twice as wide as a small letter, a digit, a space or punctuation.
// That makes the banner's hover text "Ещё Раз ?!?" narrower than "ПРОИГРАЛ", as
// it is in real serif fonts, so both right ends lie on the field with room
// between them. A capital is 10/16 of the character height wide, anything else
// 5/16; a line is as tall as the character height. Code points, not bytes.
inline Extent CapitalsWide(std::string_view text, const TFont& font) {
  int units = 0;
  char32_t pending = 0;
  const auto flush = [&] {
    if (pending != 0)
      units += IsCapital(pending) ? 10 : 5;
  };
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) == 0x80) {
      pending = (pending << 6) | (byte & 0x3Fu);
      continue;
    }
    flush();
    pending = byte < 0x80   ? byte
              : byte < 0xE0 ? byte & 0x1Fu
              : byte < 0xF0 ? byte & 0x0Fu
                            : byte & 0x07u;
  }
  flush();
  const int height = font.Height();
  return {units * height / 16, height};
}

// With CapitalsWide, in the stored layout (form coordinates, last pixel included):
//   Label1 "0:00"  12..24 x 7..17      Label4 "0:00"  612..634 x 7..25
//   Label3 "X"    672..681 x 8..23     Label5        432..537 x 8..26
//   Label2 "ПРОИГРАЛ" 104..583, hover text 104..493; rows 168..263 (164..259 lost)
//   Label12 "Т"   624..663 x 8..71     Shape1        608..680 x 8..80

}  // namespace quorvel::testing
