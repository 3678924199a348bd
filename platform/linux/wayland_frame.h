#pragma once

#include <SDL.h>
#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "window/handle.h"
#include "window/sdl_handles.h"
#include "window/window_frame.h"

namespace quorvel {

// libwayland's per-interface destroy functions are static inline, which a
// template argument must not name; this is what each of them does.
struct ProxyDestroyer {
  template <typename Proxy>
  void operator()(Proxy* proxy) const {
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(proxy));
  }
};

// The window's frame as our own wl_shm buffers on the wl_surface SDL created.
// SDL 2.26's Wayland driver has no software window surface: SDL_GetWindowSurface
// there goes through an OpenGL ES renderer, which with a software GL is dozens of
// threads and a hundred megabytes for a frame of plain rectangles. Here each frame
// is painted into a surface of ours, copied into a buffer the compositor does not
// hold, and attached with its damage; two buffers take turns. Events for the
// buffers go to a queue of our own, so SDL's event loop is not disturbed.
class WaylandFrame : public WindowFrame {
 public:
  explicit WaylandFrame(SDL_Window& window);
  ~WaylandFrame() override;
  WaylandFrame(const WaylandFrame&) = delete;
  WaylandFrame& operator=(const WaylandFrame&) = delete;

  SDL_Surface& Surface() override;
  void Present(std::span<const SDL_Rect> damage) override;

  class Buffer;

 private:
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemoved(void* data, wl_registry* registry, std::uint32_t name);
  static constexpr wl_registry_listener kRegistryListener{Global, GlobalRemoved};

  Buffer& FreeBuffer();

  SDL_Window& window_;
  bool sizeTold_ = false;
  wl_display* display_ = nullptr;  // SDL's
  wl_surface* surface_ = nullptr;  // SDL's
  // Declared in the order of taking, so that the queue goes last.
  Handle<wl_event_queue, wl_event_queue_destroy> queue_;
  Handle<wl_display, wl_proxy_wrapper_destroy> wrappedDisplay_;
  std::unique_ptr<wl_registry, ProxyDestroyer> registry_;
  std::unique_ptr<wl_shm, ProxyDestroyer> shm_;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  SurfaceHandle frame_;
  int bufferScale_ = 1;  // as last set on the surface; 1 is the protocol's own default
};

}  // namespace quorvel
