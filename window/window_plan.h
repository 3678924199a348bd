#pragma once

#include <SDL.h>

#include <string>

#include "rules/form.h"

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

// On X11 the desktop's scale factor and the stored place, taken on the primary
// monitor and kept on it. On Wayland the compositor places the window and
// scales its coordinates; SDL reports the buffer's pixels per coordinate, the
// largest scale of the outputs the window is on, and follows it as the window
// moves. Elsewhere the stored place and size as they stand.
WindowPlan PlanWindow(const std::string& driver, const TForm& form);

// The environment's choice of video drivers made for SDL (SDL_HINT_VIDEODRIVER);
// throws "no display to show the window on" when there is none to try.
void ChooseVideoDrivers();

}  // namespace quorvel
