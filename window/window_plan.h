#pragma once

#include <SDL.h>

#include "rules/form.h"
#include "window/ports/platform.h"

namespace quorvel {

// How the form's window is created on a video driver.
struct WindowPlan {
  int x = SDL_WINDOWPOS_UNDEFINED;  // screen coordinates
  int y = SDL_WINDOWPOS_UNDEFINED;
  int width = 0;  // window coordinates
  int height = 0;
  Uint32 flags = 0;  // beyond hidden and borderless
  // Window coordinates per form pixel: what pointer positions are divided by.
  int factor = 1;
};

// Where the desktop places (X11, Windows): its scale factor and the stored place,
// taken on the primary monitor and kept wholly on the screen (PlaceWindow).
// Where the compositor does (Wayland), it places the window and scales its
// coordinates; SDL reports the buffer's pixels per coordinate, the largest scale
// of the outputs the window is on, and follows it as the window moves.
// Elsewhere the stored place and size as they stand.
WindowPlan PlanWindow(const VideoDriver& driver, const TForm& form);

}  // namespace quorvel
