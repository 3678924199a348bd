#include "window/window_frame.h"

#include <stdexcept>

#include "window/ports/platform.h"

namespace quorvel {
namespace {

// SDL's own window surface. On X11 it is plain shared memory (MIT-SHM) copied
// into the window by the X server, with the renderer hint set off there.
class SdlWindowFrame : public WindowFrame {
 public:
  SdlWindowFrame(SDL_Window& window, std::string driver)
      : window_(window), driver_(std::move(driver)) {}

  SDL_Surface& Surface() override {
    // Asked again each time: a resize replaces the surface.
    SDL_Surface* surface = SDL_GetWindowSurface(&window_);
    if (surface == nullptr)
      throw std::runtime_error(VideoError("draw the window", driver_));
    return *surface;
  }

  // SDL queues one put per rectangle and flushes them together, so the display
  // server gets the frame's pixels in one go.
  void Present(std::span<const SDL_Rect> damage) override {
    if (damage.empty())
      return;
    if (SDL_UpdateWindowSurfaceRects(&window_, damage.data(), static_cast<int>(damage.size())) != 0)
      throw std::runtime_error(VideoError("show the window's frame", driver_));
  }

 private:
  SDL_Window& window_;
  std::string driver_;
};

}  // namespace

std::unique_ptr<WindowFrame> MakeWindowFrame(SDL_Window& window, const VideoDriver& driver) {
  if (driver.nativeFrame)
    return MakeNativeFrame(window);
  return std::make_unique<SdlWindowFrame>(window, driver.name);
}

VideoDriver CurrentVideoDriver() {
  const char* name = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetCurrentVideoDriver() : nullptr;
  return DriverTraits(name != nullptr ? name : "");
}

std::string VideoError(const std::string& what, const std::string& driver) {
  const std::string reason = SDL_GetError();
  return "cannot " + what + " (" + driver + "): " + (reason.empty() ? "unknown reason" : reason);
}

}  // namespace quorvel
