#include "window/fatal_error.h"

#include <SDL.h>
#include <unistd.h>

#include <iostream>
#include <string_view>

namespace quorvel {
namespace {

// SDL's video subsystem still runs with a driver that shows windows: the
// drivers that show nothing are what SDL falls back to without a window system.
bool DisplayOpen() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    return false;
  const char* name = SDL_GetCurrentVideoDriver();
  if (name == nullptr)
    return false;
  const std::string_view driver = name;
  return driver != "offscreen" && driver != "dummy";
}

}  // namespace

void ReportFatalError(const std::string& line) {
  std::cerr << line << '\n' << std::flush;
  if (isatty(STDERR_FILENO) == 1 || !DisplayOpen())
    return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quorvel", line.c_str(), nullptr);
}

}  // namespace quorvel
