#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The environment variables that say which window systems the desktop has;
// an unset variable is empty.
struct DisplayEnvironment {
  std::string_view videoDriver = {};     // SDL_VIDEODRIVER: the user's own choice
  std::string_view display = {};         // DISPLAY
  std::string_view waylandDisplay = {};  // WAYLAND_DISPLAY
  std::string_view waylandSocket = {};   // WAYLAND_SOCKET
  std::string_view runtimeDir = {};      // XDG_RUNTIME_DIR
};

// The video drivers SDL is to try, in order, comma-separated: the user's own
// choice as it stands; otherwise x11 where there is an X display, then wayland
// where a Wayland compositor can be reached (SDL 2's own order, so a Wayland
// desktop keeps running the game through XWayland). Empty when neither can be:
// SDL would only fall back to drivers that show nothing, and its Wayland probe
// would complain about the missing runtime directory first.
std::string VideoDriverOrder(const DisplayEnvironment& environment);

// Whether SDL's video driver of this name shows windows at all: every one but
// SDL's offscreen and dummy drivers, and none when no driver runs (empty).
bool ShowsWindows(std::string_view driver);

}  // namespace quorvel
