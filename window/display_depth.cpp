#include "window/display_depth.h"

#include <stdexcept>

#include "window/ports/platform.h"

namespace quorvel {

void RequireTrueColor(SDL_Window& window) {
  const Uint32 format = SDL_GetWindowPixelFormat(&window);
  if (format != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_INDEXED(format))
    return;
  throw std::runtime_error(DepthLine(format != SDL_PIXELFORMAT_UNKNOWN
                                         ? std::optional<int>(SDL_BITSPERPIXEL(format))
                                         : WindowSystemDepth(window)));
}

// A palette display is short of colours; a deeper one has true colour in a layout
// SDL 2 has no window surface for, so more bits would not help there.
std::string DepthLine(std::optional<int> depth) {
  constexpr const char* kTrueColour = "the game needs 16-, 24- or 32-bit colour";
  if (!depth)
    return std::string("the display has a colour format SDL cannot draw on; ") + kTrueColour;
  const std::string has = "the display has " + std::to_string(*depth) + "-bit colour";
  if (*depth <= 8)
    return has + "; the game needs true colour (16-bit or more)";
  return has + ", which SDL cannot draw on; " + kTrueColour;
}

}  // namespace quorvel
