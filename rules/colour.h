#pragma once

#include <cstdint>

namespace quorvel {

struct Colour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend constexpr bool operator==(Colour, Colour) = default;
};

// The colours the form names, with the values the game was designed with.
inline constexpr Colour clAqua{0, 255, 255};
inline constexpr Colour clBlack{0, 0, 0};
inline constexpr Colour clNavy{0, 0, 128};
inline constexpr Colour clLime{0, 255, 0};
inline constexpr Colour clGray{128, 128, 128};
inline constexpr Colour clSilver{192, 192, 192};
inline constexpr Colour clBlue{0, 0, 255};
inline constexpr Colour clRed{255, 0, 0};
inline constexpr Colour clYellow{255, 255, 0};
inline constexpr Colour clGreen{0, 128, 0};
inline constexpr Colour clWhite{255, 255, 255};
// The desktop's window-text colour: black on every desktop theme we target.
inline constexpr Colour clWindowText{0, 0, 0};
// The two sides of a raised bevel.
inline constexpr Colour clBtnHighlight{255, 255, 255};
inline constexpr Colour clBtnShadow{128, 128, 128};

}  // namespace quorvel
