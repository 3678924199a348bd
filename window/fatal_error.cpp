#include "window/fatal_error.h"

#include <SDL.h>
#include <unistd.h>

#include <iostream>
#include <string_view>

#include "window/platform.h"

namespace quorvel {
namespace {

// The driver of SDL's video subsystem while it still runs with one that shows
// windows: the drivers that show nothing are what SDL falls back to without a
// window system. Empty otherwise.
std::string_view OpenDisplayDriver() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    return {};
  const char* name = SDL_GetCurrentVideoDriver();
  if (name == nullptr)
    return {};
  const std::string_view driver = name;
  return driver == "offscreen" || driver == "dummy" ? std::string_view{} : driver;
}

}  // namespace

void ReportFatalError(const std::string& line) {
  std::cerr << line << '\n' << std::flush;
  const std::string_view driver = OpenDisplayDriver();
  if (isatty(STDERR_FILENO) == 1 || driver.empty())
    return;
  ShowErrorBox(std::string(driver), "Quorvel", line);
}

}  // namespace quorvel
