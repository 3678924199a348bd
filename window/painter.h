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
// out, and the slider is never drawn. At `factor` every form pixel covers
// factor x factor target pixels and text is rasterised at factor times its size;
// at 1 the target shows the form pixel for pixel.
void Paint(const TForm& form, SDL_Surface* target, TextRenderer& text, int factor = 1);

// The same, but only inside `damage` (client coordinates, in form pixels): every
// pixel there comes out as a full paint would give it, every pixel elsewhere is
// left alone.
void Paint(const TForm& form, SDL_Surface* target, TextRenderer& text,
           std::span<const TRect> damage, int factor = 1);

}  // namespace quorvel
