#include "platform/web/page_pointer.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "input/clamped_floor.h"
#include "input/touch_pointer.h"

namespace quorvel {
namespace {

// The page's side (web/page_pointer.js): listens to the canvas's pointer events
// and hands each to quorvel_page_pointer.
extern "C" void quorvel_listen_to_pointer();

constexpr const char* kCanvas = "#canvas";

// What the page tells, as web/page_pointer.js numbers it.
enum PageKind { kMove = 0, kDown = 1, kUp = 2, kLeave = 3, kEnter = 4, kCancel = 5 };

class PagePointer {
 public:
  void Listen(SDL_Window& window) {
    window_ = &window;
    // SDL's own handlers go, so that each event comes once, from the page.
    emscripten_set_mousemove_callback(kCanvas, nullptr, 0, nullptr);
    emscripten_set_mousedown_callback(kCanvas, nullptr, 0, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, 0, nullptr);
    emscripten_set_mouseenter_callback(kCanvas, nullptr, 0, nullptr);
    emscripten_set_mouseleave_callback(kCanvas, nullptr, 0, nullptr);
    emscripten_set_touchstart_callback(kCanvas, nullptr, 0, nullptr);
    emscripten_set_touchend_callback(kCanvas, nullptr, 0, nullptr);
    emscripten_set_touchmove_callback(kCanvas, nullptr, 0, nullptr);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, 0, nullptr);
    quorvel_listen_to_pointer();
  }

  void FromMouse(int kind, double x, double y, int button) {
    switch (kind) {
      case kMove:
        Push({.kind = PointerEvent::Kind::Move, .x = ToWindowX(x), .y = ToWindowY(y)});
        break;
      case kDown:
      case kUp:
        if (const std::optional<PointerButton> b = ToButton(button))
          Push({.kind = kind == kDown ? PointerEvent::Kind::Press : PointerEvent::Kind::Release,
                .x = ToWindowX(x),
                .y = ToWindowY(y),
                .button = *b});
        break;
      case kLeave:
        Push({.kind = PointerEvent::Kind::LeftWindow});
        break;
      default:
        break;
    }
  }

  void FromTouch(int kind, double x, double y, long finger) {
    TouchPointer::Kind touch = TouchPointer::Kind::Move;
    switch (kind) {
      case kDown:
        touch = TouchPointer::Kind::Down;
        break;
      case kMove:
        touch = TouchPointer::Kind::Move;
        break;
      case kUp:
        touch = TouchPointer::Kind::Up;
        break;
      case kCancel:
        touch = TouchPointer::Kind::Cancel;
        break;
      default:
        return;
    }
    touchX_ = ClampedFloor(x, touchX_);
    touchY_ = ClampedFloor(y, touchY_);
    const TouchPointer::Taken taken = touch_.Take({.kind = touch,
                                                   .finger = finger,
                                                   .x = touchX_,
                                                   .y = touchY_,
                                                   .at = static_cast<Millis>(SDL_GetTicks64())});
    for (PointerEvent event : taken.Events()) {
      // Taken at the finger's own place: the tap's reach is judged in CSS pixels.
      event.x = ToWindowX(x);
      event.y = ToWindowY(y);
      Push(event);
    }
  }

 private:
  static std::optional<PointerButton> ToButton(int button) {
    switch (button) {
      case 0:
        return PointerButton::Left;
      case 1:
        return PointerButton::Middle;
      case 2:
        return PointerButton::Right;
      default:
        return std::nullopt;
    }
  }

  // CSS pixels from the canvas's top-left corner to the window's coordinates,
  // rounded down (left of or above the canvas too), held to int's range; where
  // the page gives no number the pointer stays where it last was (the corner,
  // before any place).
  int ToWindowX(double x) { return windowX_ = ToWindow(x, true, windowX_); }
  int ToWindowY(double y) { return windowY_ = ToWindow(y, false, windowY_); }
  int ToWindow(double css, bool horizontal, int last) const {
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const double cssSide = horizontal ? cssWidth : cssHeight;
    const int side = horizontal ? width : height;
    if (cssSide <= 0)
      return 0;
    return ClampedFloor(css * side / cssSide, last);
  }

  // As SDL's own events, so that the game takes them as on every platform; the
  // pointer enters before anything that follows a leave.
  void Push(const PointerEvent& event) {
    SDL_Event e{};
    const Uint32 window = SDL_GetWindowID(window_);
    if (event.kind != PointerEvent::Kind::LeftWindow && !inside_) {
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = window;
      e.window.event = SDL_WINDOWEVENT_ENTER;
      SDL_PushEvent(&e);
      e = {};
    }
    inside_ = event.kind != PointerEvent::Kind::LeftWindow;
    switch (event.kind) {
      case PointerEvent::Kind::Move:
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window;
        e.motion.x = event.x;
        e.motion.y = event.y;
        break;
      case PointerEvent::Kind::Press:
      case PointerEvent::Kind::Release:
        e.type = event.kind == PointerEvent::Kind::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window;
        e.button.button = event.button == PointerButton::Left     ? SDL_BUTTON_LEFT
                          : event.button == PointerButton::Middle ? SDL_BUTTON_MIDDLE
                                                                  : SDL_BUTTON_RIGHT;
        e.button.state = event.kind == PointerEvent::Kind::Press ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = event.x;
        e.button.y = event.y;
        break;
      case PointerEvent::Kind::LeftWindow:
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window;
        e.window.event = SDL_WINDOWEVENT_LEAVE;
        break;
    }
    SDL_PushEvent(&e);
  }

  SDL_Window* window_ = nullptr;
  TouchPointer touch_;
  bool inside_ = false;
  // The last places told, in the window's coordinates and a finger's CSS pixels.
  int windowX_ = 0;
  int windowY_ = 0;
  int touchX_ = 0;
  int touchY_ = 0;
};

PagePointer pointer;

}  // namespace

void ListenToThePagesPointer(SDL_Window& window) {
  pointer.Listen(window);
}

}  // namespace quorvel

// `touch`: 1 for a finger, 0 for a mouse or a pen; `button` as the page numbers
// it (0 left, 1 middle, 2 right); `finger`, the page's identifier of the pointer
// (a whole number; 0 should it be none).
extern "C" EMSCRIPTEN_KEEPALIVE void quorvel_page_pointer(int kind, int touch, double x, double y,
                                                          int button, double finger) {
  if (touch != 0)
    quorvel::pointer.FromTouch(kind, x, y, quorvel::ClampedFloor(finger, 0));
  else
    quorvel::pointer.FromMouse(kind, x, y, button);
}
