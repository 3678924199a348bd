#include "platform/web/canvas_fit.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

// The page's side (web/canvas_fit.js).
extern "C" {
// The viewport's width or height in device pixels.
int quorvel_viewport_width();
int quorvel_viewport_height();
// Gives the canvas `width` x `height` device pixels and places it.
void quorvel_fit_canvas(int width, int height);
}

}  // namespace

DesktopScreen PageScreen() {
  const int ratio = std::max(1, static_cast<int>(std::floor(emscripten_get_device_pixel_ratio())));
  const TRect viewport{0, 0, std::max(1, quorvel_viewport_width()),
                       std::max(1, quorvel_viewport_height())};
  return DesktopScreen{.desktop = {.primary = viewport, .workArea = viewport}, .factor = ratio};
}

void FitCanvas(SDL_Window& window) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(&window, &width, &height);
  quorvel_fit_canvas(width, height);
}

}  // namespace quorvel
