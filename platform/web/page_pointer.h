#pragma once

#include <SDL.h>

namespace quorvel {

// The page's own pointer events, in place of SDL's for the canvas: SDL's browser
// back end reports a drag held outside the canvas at its edge, and a touch as a
// held left button. A mouse keeps its desktop behaviour, with the true positions
// outside the canvas while the left button holds the pointer (pointer capture);
// a finger is the pointer with no button held (TouchPointer). Both reach the
// game as SDL's events, queued in the order the page gives them, in `window`'s
// coordinates.
void ListenToThePagesPointer(SDL_Window& window);

}  // namespace quorvel
