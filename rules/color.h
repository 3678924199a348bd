#pragma once

#include <cstdint>

namespace quorvel {

struct TColor {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend constexpr bool operator==(TColor, TColor) = default;
};

// The colours the form names, with the values the game was designed with.
inline constexpr TColor clAqua{0, 255, 255};
inline constexpr TColor clBlack{0, 0, 0};
inline constexpr TColor clNavy{0, 0, 128};
inline constexpr TColor clLime{0, 255, 0};
inline constexpr TColor clGray{128, 128, 128};
inline constexpr TColor clSilver{192, 192, 192};
inline constexpr TColor clBlue{0, 0, 255};
inline constexpr TColor clRed{255, 0, 0};
inline constexpr TColor clYellow{255, 255, 0};
inline constexpr TColor clGreen{0, 128, 0};
inline constexpr TColor clWhite{255, 255, 255};
// The desktop's window-text colour: black on every desktop theme we target.
inline constexpr TColor clWindowText{0, 0, 0};
// The two sides of a raised bevel.
inline constexpr TColor clBtnHighlight{255, 255, 255};
inline constexpr TColor clBtnShadow{128, 128, 128};

}  // namespace quorvel
