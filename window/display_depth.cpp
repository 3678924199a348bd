#include "window/display_depth.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "window/platform.h"

namespace quorvel {

void RequireTrueColor(SDL_Window& window) {
  const Uint32 format = SDL_GetWindowPixelFormat(&window);
  if (format != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_INDEXED(format))
    return;
  const std::optional<int> depth = format != SDL_PIXELFORMAT_UNKNOWN
                                       ? std::optional<int>(SDL_BITSPERPIXEL(format))
                                       : WindowSystemDepth(window);
  const std::string has = depth ? std::to_string(*depth) + "-bit colour"
                                : std::string("a colour format SDL cannot draw on");
  throw std::runtime_error("the display has " + has +
                           "; the game needs true colour (16-bit or more)");
}

}  // namespace quorvel
