// Writes a frame the page must show, as the game's own painter draws a fresh form
// offscreen: the form MILLIS into the game (0 unless given: the stored layout),
// at a whole factor, as a binary PPM. The browser test compares the page's first
// frame with it pixel for pixel.
//
//   web_model_frame FACTOR OUT.ppm [MILLIS]

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "rules/form1.h"
#include "window/painter.h"
#include "window/sdl_handles.h"
#include "window/text.h"

int main(int argc, char* argv[]) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: web_model_frame FACTOR OUT.ppm [MILLIS]\n";
    return 2;
  }
  const long millis = argc == 4 ? std::atol(argv[3]) : 0;
  if (millis < 0) {
    std::cerr << "web_model_frame: MILLIS is a time from the game's start, 0 or more\n";
    return 2;
  }
  const int factor = std::atoi(argv[1]);
  if (factor < 1 || factor > 8) {
    std::cerr << "web_model_frame: the factor is a whole number from 1 to 8\n";
    return 2;
  }
  quorvel::TextRenderer text;
  // Measured at the factor it is drawn at, as the game measures its labels.
  quorvel::TForm1 form([&](std::string_view caption, const quorvel::TFont& font) {
    return text.Measure(caption, font, factor);
  });
  const quorvel::SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(
      0, form.Width() * factor, form.Height() * factor, 32, SDL_PIXELFORMAT_XRGB8888));
  if (!surface) {
    std::cerr << "web_model_frame: cannot make a surface: " << SDL_GetError() << '\n';
    return 1;
  }
  form.AdvanceTo(millis);
  quorvel::Paint(form, surface.get(), text, factor);
  std::ofstream out(argv[2], std::ios::binary);
  out << "P6\n" << surface->w << ' ' << surface->h << "\n255\n";
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      Uint8 rgb[3];
      SDL_GetRGB(row[x], surface->format, &rgb[0], &rgb[1], &rgb[2]);
      out.write(reinterpret_cast<const char*>(rgb), 3);
    }
  }
  out.close();
  if (!out) {
    std::cerr << "web_model_frame: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
