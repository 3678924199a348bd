#pragma once

#include <ostream>

#include "rules/color.h"

namespace quorvel {

// How a failing test names a colour.
inline std::ostream& operator<<(std::ostream& out, TColor c) {
  return out << '(' << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ')';
}

}  // namespace quorvel
