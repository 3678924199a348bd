#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <exception>
#include <span>
#include <stdexcept>
#include <string>

#include "desktop/video_drivers.h"
#include "platform/web/canvas_fit.h"
#include "platform/web/page_pointer.h"
#include "window/fatal_error.h"
#include "window/ports/platform.h"
#include "window/sdl_handles.h"

namespace quorvel {
namespace {

// The page's side (web/quorvel_library.js): the game has ended, or stopped on an
// error, and the page says so under the canvas; a rectangle of a frame put on
// the canvas.
extern "C" {
void quorvel_tell_ended();
void quorvel_tell_failed(const char* line);
// The rectangle x, y, w, h of a frame of width by height pixels (RGBA bytes at
// `pixels`), leaving the rest of the canvas as it was.
void quorvel_put_on_canvas(const unsigned char* pixels, int width, int height, int x, int y, int w,
                           int h);
}

// The loop as the browser runs it: a pass as soon as SDL queues an event (it
// queues them from the browser's own input callbacks), and one when the next
// timer is due. Between passes nothing of the game runs.
class BrowserLoop {
 public:
  void Start(const LoopStep& step, int wait) {
    step_ = step;
    SDL_AddEventWatch(&BrowserLoop::Queued, this);
    // What came before the watch (the window shown) is taken at once, not at
    // the first timer.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) {
      passDue_ = true;
      emscripten_set_timeout(&BrowserLoop::PassNow, 0, this);
    }
    ScheduleIn(wait);
  }

 private:
  static int Queued(void* self, SDL_Event* event) {
    auto* loop = static_cast<BrowserLoop*>(self);
    // SDL queues a marker at every poll, which is no input: a pass for it would
    // be a pass for ever.
    if (event->type == SDL_POLLSENTINEL)
      return 1;
    // Run after SDL's callback has queued the event; one pass takes all queued.
    if (loop->running_ && !loop->passDue_) {
      loop->passDue_ = true;
      emscripten_set_timeout(&BrowserLoop::PassNow, 0, self);
    }
    return 1;
  }

  static void PassNow(void* self) {
    auto* loop = static_cast<BrowserLoop*>(self);
    loop->passDue_ = false;
    loop->Pass();
  }

  static void TimerDue(void* self) {
    auto* loop = static_cast<BrowserLoop*>(self);
    loop->timer_ = 0;
    loop->Pass();
  }

  void Pass() {
    if (!running_)
      return;
    std::optional<int> wait;
    try {
      wait = step_(nullptr);
    } catch (const std::exception& error) {
      Stop();
      const std::string line = std::string("quorvel: ") + error.what();
      ReportFatalError(error);
      quorvel_tell_failed(line.c_str());
      return;
    }
    if (!wait) {
      Stop();
      quorvel_tell_ended();
      return;
    }
    ScheduleIn(*wait);
  }

  // A browser timeout for the next due timer, replacing the one set before;
  // none while nothing is due (the game lost and its growth over).
  void ScheduleIn(int wait) {
    if (timer_ != 0)
      emscripten_clear_timeout(timer_);
    timer_ = wait >= 0 ? emscripten_set_timeout(&BrowserLoop::TimerDue, wait, this) : 0;
  }

  void Stop() {
    running_ = false;
    ScheduleIn(-1);
    SDL_DelEventWatch(&BrowserLoop::Queued, this);
  }

  LoopStep step_;
  long timer_ = 0;
  bool passDue_ = false;
  bool running_ = true;
};

BrowserLoop loop;

}  // namespace

void RunLoop(const LoopStep& step, int wait) {
  loop.Start(step, wait);
  // Hands the thread back to the browser without unwinding main: the
  // application on its stack lives on for the callbacks.
  emscripten_exit_with_live_runtime();
}

// The canvas is the only window system a page has.
void ChooseVideoDrivers() {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "emscripten");
}

// The page's own pointer events tell a leave alone (ListenToThePagesPointer);
// the page is the "desktop" that gives the scale (ReadDesktop), and tells a new
// device pixel ratio (FitCanvas); only the damage is put on the canvas
// (MakeNativeFrame).
VideoDriver DriverTraits(const std::string& name) {
  VideoDriver driver{.name = name};
  if (!ShowsWindows(driver.name))
    return driver;
  driver.showsWindows = true;
  driver.placement = VideoDriver::Placement::Desktop;
  driver.replansOnDisplayChange = true;
  driver.nativeFrame = true;
  return driver;
}

// The page shows the line below the canvas (quorvel_tell_failed); a tab has no
// message box of its own that would not block the page.
void ShowFatalErrorBox(const std::string& /*line*/) {}

// The game takes no keys: SDL listens for them on the canvas alone, which never
// has the focus, so the page's keys (scrolling, reloading) stay the browser's.
// The page is the one window; no other client can take it away.
PlatformHooks::PlatformHooks() {
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
}
PlatformHooks::~PlatformHooks() = default;

// The canvas shows one canvas pixel per device pixel, its backing store drawn at
// the window's size (the form at the factor that fits the viewport), and the
// game takes the page's own pointer events.
void PlatformHooks::Watch(SDL_Window* window) {
  FitCanvas(*window);
  ListenToThePagesPointer(*window);
}

bool PlatformHooks::Destroyed(const SDL_Event& /*event*/) const {
  return false;
}
std::optional<bool> PlatformHooks::MaximisedNews(const SDL_Event& /*event*/) const {
  return std::nullopt;
}

// The page is the display; it cannot be lost while the game runs in it.
void PlatformHooks::EndIfDisplayLost() const {}

// The page takes its input one browser event at a time: nothing piles up.
void PlatformHooks::HandBackQueueMemory() {}

std::optional<DesktopScreen> ReadDesktop() {
  return PageScreen();
}

// The canvas takes 32-bit pixels.
std::optional<int> WindowSystemDepth(SDL_Window& /*window*/) {
  return std::nullopt;
}

namespace {

// The canvas as the window's frame. SDL's own puts every pixel of the window at
// each update; this puts only the damage, from a surface whose bytes are the
// canvas's RGBA order.
class CanvasFrame : public WindowFrame {
 public:
  explicit CanvasFrame(SDL_Window& window) : window_(window) {}

  SDL_Surface& Surface() override {
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(&window_, &width, &height);
    if (!surface_ || surface_->w != width || surface_->h != height) {
      surface_.reset(
          SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888));
      if (!surface_)
        throw std::runtime_error(VideoError("draw the window", "emscripten"));
      emscripten_set_canvas_element_size("#canvas", width, height);
      // At another factor the canvas takes another size on the page.
      FitCanvas(window_);
    }
    return *surface_;
  }

  void Present(std::span<const SDL_Rect> damage) override {
    if (!surface_)
      return;
    const auto* pixels = static_cast<const unsigned char*>(surface_->pixels);
    for (const SDL_Rect& r : damage) {
      SDL_Rect clipped;
      const SDL_Rect whole{0, 0, surface_->w, surface_->h};
      if (SDL_IntersectRect(&r, &whole, &clipped) == SDL_TRUE)
        quorvel_put_on_canvas(pixels, surface_->w, surface_->h, clipped.x, clipped.y, clipped.w,
                              clipped.h);
    }
  }

 private:
  SDL_Window& window_;
  SurfaceHandle surface_;
};

}  // namespace

std::unique_ptr<WindowFrame> MakeNativeFrame(SDL_Window& window) {
  return std::make_unique<CanvasFrame>(window);
}

// A tab is never maximised.
void MaximiseAgain(SDL_Window& /*window*/) {}

// No launcher asks a tab for a window state.
ShowState LauncherShowState() {
  return ShowState::Normal;
}

}  // namespace quorvel
