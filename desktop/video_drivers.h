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
  std::string_view currentDesktop = {};  // XDG_CURRENT_DESKTOP: names, colon-separated
  std::string_view swaySocket = {};      // SWAYSOCK: sway's, for what it starts
};

// The video drivers SDL is to try, in order, comma-separated: the user's own
// choice as it stands; otherwise the window systems the environment offers.
// Where both are, x11 comes first, as X11 window managers (Xwayland's too) keep
// a window at the place it asks for, which a Wayland compositor never lets it
// ask for; but wayland comes first under a compositor that places every window
// itself, X11 ones included (sway, known by its socket or its desktop name), as
// Xwayland would buy nothing there and lose the compositor's scale. Empty when
// neither can be reached: SDL would only fall back to drivers that show
// nothing, and its Wayland probe would complain about the missing runtime
// directory first.
std::string VideoDriverOrder(const DisplayEnvironment& environment);

// Whether SDL's video driver of this name shows windows at all: every one but
// SDL's offscreen and dummy drivers, and none when no driver runs (empty).
bool ShowsWindows(std::string_view driver);

}  // namespace quorvel
