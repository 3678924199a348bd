#pragma once

#include <SDL.h>

#include "desktop/placement.h"

namespace quorvel {

// The page's viewport as the desktop the form is scaled for: its whole area in
// device pixels, and the device pixel ratio's whole part as the factor asked
// for, which the plan lowers until the form fits (a phone's narrow viewport
// takes a lower factor than its density).
DesktopScreen PageScreen();

// Lays the canvas out at one canvas pixel per device pixel, never scaled by
// CSS, centred across the viewport on whole device pixels, and keeps it so as
// the viewport changes (a phone turned). Called again whenever the canvas takes
// another size. Whenever the device pixel ratio changes (the browser's zoom,
// another monitor), queues SDL_WINDOWEVENT_DISPLAY_CHANGED for `window`: the
// factor the page asks for may have changed with it.
void FitCanvas(SDL_Window& window);

}  // namespace quorvel
