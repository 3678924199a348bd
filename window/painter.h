#pragma once

#include <SDL.h>

#include <span>

#include "rules/form.h"
#include "rules/region.h"
#include "window/text.h"

namespace quorvel {

// Draws the form as it stands onto `target`, whose top-left is the client area's.
// Within a parent, labels and shapes come first and panels above them (panels
// are windows of their own), each in creation order, the later above the
// earlier; everything is clipped to its parent and to the client area, and a
// label's text to the label. Hidden controls and everything on them are left
// out, and the slider is never drawn.
void Paint(const TForm& form, SDL_Surface* target, TextRenderer& text);

// The same, but only inside `damage` (client coordinates): every pixel there
// comes out as a full paint would give it, every pixel elsewhere is left alone.
void Paint(const TForm& form, SDL_Surface* target, TextRenderer& text,
           std::span<const TRect> damage);

// Shows what the window surface holds inside `damage`, all of it in one update,
// and gives the number of pixels pushed.
long long Present(SDL_Window& window, const Region& damage);

}  // namespace quorvel
