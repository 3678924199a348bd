#include "window/window_plan.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "window/placement.h"
#include "window/platform.h"
#include "window/video_drivers.h"

namespace quorvel {
namespace {

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

WindowPlan PlanWindow(const std::string& driver, const TForm& form) {
  if (driver == "wayland")
    return {.width = form.Width(), .height = form.Height(), .flags = SDL_WINDOW_ALLOW_HIGHDPI};
  WindowPlan plan{.x = form.ScreenLeft(),
                  .y = form.ScreenTop(),
                  .width = form.Width(),
                  .height = form.Height()};
  const std::optional<DesktopScreen> screen = ReadDesktop(driver);
  if (!screen)
    return plan;
  plan.factor = FittingFactor(screen->factor, {form.Width(), form.Height()}, screen->desktop);
  plan.width *= plan.factor;
  plan.height *= plan.factor;
  const ScreenPoint at =
      PlaceWindow({form.ScreenLeft() * plan.factor, form.ScreenTop() * plan.factor},
                  {plan.width, plan.height}, screen->desktop);
  plan.x = at.x;
  plan.y = at.y;
  return plan;
}

void ChooseVideoDrivers() {
  if (const std::optional<std::string> fixed = FixedVideoDriver()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, fixed->c_str());
    return;
  }
  const std::string order = VideoDriverOrder({
      .videoDriver = Environment("SDL_VIDEODRIVER"),
      .display = Environment("DISPLAY"),
      .waylandDisplay = Environment("WAYLAND_DISPLAY"),
      .waylandSocket = Environment("WAYLAND_SOCKET"),
      .runtimeDir = Environment("XDG_RUNTIME_DIR"),
  });
  if (order.empty())
    throw std::runtime_error("no display to show the window on");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, order.c_str());
}

}  // namespace quorvel
