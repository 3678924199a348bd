/*
 * Chooses the window's place, size, flags and factor by who places windows on the driver; each
 * early return keeps the form's own size and a factor of 1.
 */
#include "window/window_plan.h"

#include <optional>

#include "desktop/placement.h"
#include "desktop/scale_factor.h"

namespace quorvel {

WindowPlan PlanWindow(const VideoDriver& driver, const TForm& form) {
  if (driver.placement == VideoDriver::Placement::Compositor)
    return {.width = form.Width(), .height = form.Height(), .flags = SDL_WINDOW_ALLOW_HIGHDPI};
  WindowPlan plan{.x = form.ScreenLeft(),
                  .y = form.ScreenTop(),
                  .width = form.Width(),
                  .height = form.Height()};
  if (driver.placement != VideoDriver::Placement::Desktop)
    return plan;
  const std::optional<DesktopScreen> screen = ReadDesktop();
  if (!screen)
    return plan;
  plan.factor = FittingFactor(screen->factor, {form.Width(), form.Height()}, screen->desktop);
  const FormScale scale = FormScale::Whole(plan.factor);
  plan.width = scale.ToWindow(plan.width);
  plan.height = scale.ToWindow(plan.height);
  // The stored place is scaled like the size, and the size passed is the scaled one, so the whole
  // window is fitted: at factor 2, 300 by 200 is placed as 600 by 400.
  const ScreenPoint at =
      PlaceWindow({scale.ToWindow(form.ScreenLeft()), scale.ToWindow(form.ScreenTop())},
                  {plan.width, plan.height}, screen->desktop);
  plan.x = at.x;
  plan.y = at.y;
  return plan;
}

}  // namespace quorvel
