#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "rules/form.h"
#include "window/fonts.h"
#include "window/sdl_handles.h"

namespace quorvel::oracle {

// The form drawn whole from its model, as the player must see it in the state it
// stands in: every control from scratch in stacking order, each text rasterised
// afresh and blended onto the frame, with no damage, no text or glyph caches and
// none of the window's painting code. A frame painted by damage must equal it
// pixel for pixel.
//
// The drawing follows the form's own rules: the form's colour under everything;
// within a parent, labels and shapes in creation order, then panels above them;
// each control clipped to its parent and the client area, a label's text to the
// label; hidden controls and what lies on them left out, the slider never drawn.
// A panel is its colour, its raised bevel (light top and left, dark bottom and
// right) and its caption centred; an opaque label fills its rectangle with its
// parent's colour; a shape is the largest centred circle, its pen around its
// brush. At `factor` each form pixel covers factor x factor pixels of the frame
// and each text is rasterised at factor times its size, placed at factor times
// its form position.
//
// Only reads the form (a self-sizing label may take its extent, as any reader's
// does). Not thread-safe; one per thread.
class WholeFrame {
 public:
  // The faces come from `fonts` (the platform's own unless given), chosen for each
  // family the same way the game chooses them.
  WholeFrame();
  explicit WholeFrame(FontSystem fonts);
  ~WholeFrame();
  WholeFrame(const WholeFrame&) = delete;
  WholeFrame& operator=(const WholeFrame&) = delete;

  // A new frame of the client area (form.Width() x form.Height() form pixels) at
  // `factor`, in pixel format `format` (a 32-bit SDL_PIXELFORMAT_*), drawn whole.
  SurfaceHandle Draw(const TForm& form, int factor, Uint32 format);

  // The same onto all of `target` (any size; its top-left is the client area's,
  // a last partial form pixel included); its clip rectangle is reset.
  void DrawOnto(const TForm& form, int factor, SDL_Surface& target);

 private:
  struct Face {
    std::string file;
    int index = 0;
    int pixels = 0;
    FontHandle font;
  };
  TTF_Font& Open(const TFont& font, int factor);

  TtfInit ttf_;
  FontSystem fonts_;
  // Opened faces (the fonts themselves, not anything drawn with them).
  std::vector<FaceData> bytes_;
  std::vector<Face> faces_;
};

}  // namespace quorvel::oracle
