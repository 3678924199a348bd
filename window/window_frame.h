#pragma once

#include <SDL.h>

#include <memory>
#include <span>
#include <string>

namespace quorvel {

// Where a frame is painted and how it reaches the screen; one per window.
class WindowFrame {
 public:
  virtual ~WindowFrame() = default;

  // The surface to paint the whole window onto, in the window's pixels. Valid
  // until the next call of either function.
  virtual SDL_Surface& Surface() = 0;
  // Puts what was painted inside `damage` (the surface's pixels) on the screen, all
  // of it in one update.
  virtual void Present(std::span<const SDL_Rect> damage) = 0;
};

struct VideoDriver;

// The driver SDL's video runs on, with the platform's traits for it
// (DriverTraits); one that shows nothing when it does not run.
VideoDriver CurrentVideoDriver();

// The frame for `window` on SDL's video driver `driver`: the platform's own where
// the driver needs one (on Wayland our own shared-memory buffers on SDL's
// surface), elsewhere SDL's window surface. Errors name the driver and SDL's reason.
std::unique_ptr<WindowFrame> MakeWindowFrame(SDL_Window& window, const VideoDriver& driver);

// "cannot <what> (<driver>): <SDL's reason>", or "unknown reason" where SDL gave none.
std::string VideoError(const std::string& what, const std::string& driver);

}  // namespace quorvel
