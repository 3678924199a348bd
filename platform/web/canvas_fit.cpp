#include "platform/web/canvas_fit.h"

#include <emscripten/emscripten.h>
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
// Places the canvas at its size in device pixels, and calls
// quorvel_ratio_changed at each new device pixel ratio.
void quorvel_fit_canvas();
}

SDL_Window* fitted = nullptr;

}  // namespace

DesktopScreen PageScreen() {
  const int ratio = std::max(1, static_cast<int>(std::floor(emscripten_get_device_pixel_ratio())));
  const TRect viewport{0, 0, std::max(1, quorvel_viewport_width()),
                       std::max(1, quorvel_viewport_height())};
  return DesktopScreen{.desktop = {.primary = viewport, .workArea = viewport}, .factor = ratio};
}

void FitCanvas(SDL_Window& window) {
  fitted = &window;
  quorvel_fit_canvas();
}

}  // namespace quorvel

// Queued as SDL queues the browser's own news, so that the pointer's events
// before it are taken at the factor they were made at.
extern "C" EMSCRIPTEN_KEEPALIVE void quorvel_ratio_changed() {
  if (quorvel::fitted == nullptr)
    return;
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(quorvel::fitted);
  event.window.event = SDL_WINDOWEVENT_DISPLAY_CHANGED;
  SDL_PushEvent(&event);
}
