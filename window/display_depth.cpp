#include "window/display_depth.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace quorvel {
namespace {

// SDL gives no format at all for a palette visual; the X server still knows its depth.
std::optional<int> X11Depth(SDL_Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return std::nullopt;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0)
    return std::nullopt;
  return attributes.depth;
}

}  // namespace

void RequireTrueColour(SDL_Window& window) {
  const Uint32 format = SDL_GetWindowPixelFormat(&window);
  if (format != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_INDEXED(format))
    return;
  const std::optional<int> depth = format != SDL_PIXELFORMAT_UNKNOWN
                                       ? std::optional<int>(SDL_BITSPERPIXEL(format))
                                       : X11Depth(window);
  const std::string has = depth ? std::to_string(*depth) + "-bit colour"
                                : std::string("a colour format SDL cannot draw on");
  throw std::runtime_error("the display has " + has +
                           "; the game needs true colour (16-bit or more)");
}

}  // namespace quorvel
