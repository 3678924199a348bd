#pragma once

#include <string>

namespace quorvel {

// Shows `line` in a box titled `title` with an OK button on the X display that
// DISPLAY names, and waits until it is dismissed: the button, Return, Escape or
// the window manager's close. It is drawn in this process with the server's own
// fonts, so it works when the game's fonts do not, and nothing is forked or run
// (SDL's own box on X11 shows from a forked copy of the game). False when no
// display or no font can be had for it.
bool ShowX11ErrorBox(const std::string& title, const std::string& line);

}  // namespace quorvel
