#include "platform/linux/wayland_frame.h"

#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "desktop/scale_factor.h"
#include "platform/linux/file_descriptor.h"

namespace quorvel {
namespace {

// Enough for one frame on screen, one being painted and one the compositor is
// slow to give back; beyond that we wait for it.
constexpr std::size_t kMostBuffers = 3;

std::runtime_error WaylandError(const std::string& what) {
  return std::runtime_error("cannot " + what + " (wayland): " + std::strerror(errno));
}

}  // namespace

// One shared-memory buffer the size of the window in pixels, XRGB8888, mapped
// here and known to the compositor.
class WaylandFrame::Buffer {
 public:
  Buffer(wl_shm& shm, int width, int height) : width_(width), height_(height), stride_(4 * width) {
    size_ = static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height);
    const FileDescriptor memory(memfd_create("quorvel-frame", MFD_CLOEXEC));
    if (memory.Get() < 0 || ftruncate(memory.Get(), static_cast<off_t>(size_)) != 0)
      throw WaylandError("make a frame buffer");
    pixels_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, memory.Get(), 0);
    if (pixels_ == MAP_FAILED)
      throw WaylandError("map a frame buffer");
    wl_shm_pool* pool = wl_shm_create_pool(&shm, memory.Get(), static_cast<std::int32_t>(size_));
    buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride_, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the memory; the pool and our descriptor are no longer needed.
    wl_shm_pool_destroy(pool);
    wl_buffer_add_listener(buffer_, &kListener, this);
  }
  ~Buffer() {
    wl_buffer_destroy(buffer_);
    munmap(pixels_, size_);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  bool Fits(int width, int height) const { return width == width_ && height == height_; }
  bool Busy() const { return busy_; }

  // The rows `damage` covers are no longer what this buffer holds.
  void Outdate(const SDL_Rect& damage) {
    const int top = std::clamp(damage.y, 0, height_);
    const int bottom = std::clamp(damage.y + damage.h, top, height_);
    std::fill(stale_.begin() + top, stale_.begin() + bottom, std::uint8_t{1});
  }

  // Copies the rows of `frame` (of this buffer's size and format) that changed
  // since this buffer last took it, and hands it over. A new buffer takes all.
  void AttachTo(wl_surface& surface, const SDL_Surface& frame) {
    for (int y = 0; y < height_; ++y) {
      if (stale_[static_cast<std::size_t>(y)] == 0)
        continue;
      std::memcpy(
          static_cast<char*>(pixels_) + static_cast<std::ptrdiff_t>(y) * stride_,
          static_cast<const char*>(frame.pixels) + static_cast<std::ptrdiff_t>(y) * frame.pitch,
          static_cast<std::size_t>(stride_));
      stale_[static_cast<std::size_t>(y)] = 0;
    }
    wl_surface_attach(&surface, buffer_, 0, 0);
    busy_ = true;
  }

 private:
  static void Released(void* data, wl_buffer* /*buffer*/) {
    static_cast<Buffer*>(data)->busy_ = false;
  }
  static constexpr wl_buffer_listener kListener{Released};

  int width_;
  int height_;
  int stride_;
  std::size_t size_ = 0;
  void* pixels_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  bool busy_ = false;
  std::vector<std::uint8_t> stale_ =
      std::vector<std::uint8_t>(static_cast<std::size_t>(height_), 1);
};

void WaylandFrame::Global(void* data, wl_registry* registry, std::uint32_t name,
                          const char* interface, std::uint32_t /*version*/) {
  auto& frame = *static_cast<WaylandFrame*>(data);
  if (std::strcmp(interface, wl_shm_interface.name) == 0 && !frame.shm_)
    frame.shm_.reset(static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1)));
}

void WaylandFrame::GlobalRemoved(void* /*data*/, wl_registry* /*registry*/,
                                 std::uint32_t /*name*/) {}

WaylandFrame::WaylandFrame(SDL_Window& window) : window_(window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND)
    throw std::runtime_error(VideoError("reach the window's surface", "wayland"));
  display_ = info.info.wl.display;
  surface_ = info.info.wl.surface;
  queue_.reset(wl_display_create_queue(display_));
  wrappedDisplay_.reset(static_cast<wl_display*>(wl_proxy_create_wrapper(display_)));
  if (!queue_ || !wrappedDisplay_)
    throw WaylandError("make an event queue");
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrappedDisplay_.get()), queue_.get());
  registry_.reset(wl_display_get_registry(wrappedDisplay_.get()));
  wl_registry_add_listener(registry_.get(), &kRegistryListener, this);
  if (wl_display_roundtrip_queue(display_, queue_.get()) < 0)
    throw WaylandError("ask the compositor for shared memory");
  if (!shm_)
    throw std::runtime_error("cannot draw the window (wayland): the compositor offers no wl_shm");
}

// Here, where a buffer is a complete type. The buffers go before the shared
// memory global and the queue; the surface is SDL's and goes with its window.
WaylandFrame::~WaylandFrame() = default;

SDL_Surface& WaylandFrame::Surface() {
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(&window_, &width, &height);
  if (!frame_ || frame_->w != width || frame_->h != height) {
    frame_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888));
    if (!frame_)
      throw std::runtime_error(VideoError("draw the window", "wayland"));
    // Buffers of the old size would show for at most the frame being replaced.
    buffers_.clear();
  }
  return *frame_;
}

WaylandFrame::Buffer& WaylandFrame::FreeBuffer() {
  for (int attempt = 0;; ++attempt) {
    // Releases SDL's event loop has read, and then any still on their way.
    if (wl_display_dispatch_queue_pending(display_, queue_.get()) < 0)
      throw WaylandError("hear from the compositor");
    for (const std::unique_ptr<Buffer>& buffer : buffers_) {
      if (!buffer->Busy() && buffer->Fits(frame_->w, frame_->h))
        return *buffer;
    }
    if (buffers_.size() < (attempt == 0 ? 2 : kMostBuffers)) {
      buffers_.push_back(std::make_unique<Buffer>(*shm_, frame_->w, frame_->h));
      return *buffers_.back();
    }
    if (wl_display_roundtrip_queue(display_, queue_.get()) < 0)
      throw WaylandError("hear from the compositor");
  }
}

// Every buffer remembers which rows changed since it last took the frame: the
// one attached takes those (its own missed frames' as well as this one's), and
// the compositor is told only what changed in this frame.
void WaylandFrame::Present(std::span<const SDL_Rect> damage) {
  if (damage.empty())
    return;
  if (!frame_)
    return;
  int points = 0;
  int rows = 0;
  SDL_GetWindowSize(&window_, &points, &rows);
  Buffer& buffer = FreeBuffer();
  for (const std::unique_ptr<Buffer>& each : buffers_) {
    for (const SDL_Rect& r : damage)
      each->Outdate(r);
  }
  buffer.AttachTo(*surface_, *frame_);
  // The compositor's scale for this window: pixels per surface unit.
  const int scale = FormScale::PixelsPerCoordinate(points, frame_->w);
  if (scale != bufferScale_) {
    wl_surface_set_buffer_scale(surface_, scale);
    bufferScale_ = scale;
  }
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >=
      WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    for (const SDL_Rect& r : damage)
      wl_surface_damage_buffer(surface_, r.x, r.y, r.w, r.h);
  } else {
    wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
  }
  // SDL 2.26 tells the compositor nothing of a fixed size until asked; told
  // with the first frame, a tiling compositor (sway) floats the window. SDL
  // commits the surface as it tells it, with the window geometry it keeps set:
  // committed before a buffer, that geometry lies outside an empty surface,
  // which mutter warns will end the client. So it is told once the first
  // frame is attached, which its commit then shows.
  if (!std::exchange(sizeTold_, true)) {
    SDL_SetWindowMinimumSize(&window_, points, rows);
    SDL_SetWindowMaximumSize(&window_, points, rows);
  }
  wl_surface_commit(surface_);
  if (wl_display_flush(display_) < 0 && errno != EAGAIN)
    throw WaylandError("send the frame to the compositor");
}

}  // namespace quorvel
