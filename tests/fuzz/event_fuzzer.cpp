// Runs the game from SDL's own events, as a window system's back end queues them
// (pointer movements and buttons, window events of every kind with any fields,
// events of any type with any contents, and a page's touches as its glue turns
// them into SDL's events), through the window layer's translation
// (window/sdl_pointer.h, input/touch_pointer.h) and the loop's door, handled in
// passes as TApplication handles them, and checks the game after every step.
//
// The encoding is in tests/fuzz/event_script.h.

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <span>

#include "desktop/scale_factor.h"
#include "input/loop_rules.h"
#include "input/touch_pointer.h"
#include "rules/form1.h"
#include "tests/capitals_wide.h"
#include "tests/fuzz/event_script.h"
#include "tests/fuzz/game_invariants.h"
#include "tests/fuzz/loop_script.h"
#include "window/form_clock.h"
#include "window/sdl_pointer.h"

namespace quorvel::fuzz {
namespace {

// SDL's ticks when the form's time begins: SDL was started a little before.
constexpr std::uint64_t kTicksAtStart = 250;
// Far beyond any run; the timers' grid then stays within Millis.
constexpr Millis kLatest = Millis{1} << 40;

class EventRun {
 public:
  explicit EventRun(std::uint8_t world)
      : scale_(FormScale::Whole((world & kAtFactor2) != 0 ? 2 : 1)),
        leavingReports_((world & kLeavingReports) != 0) {
    // Watches each layout of the field without changing it.
    form_.TrackBar1.OnChange = [this, layout = form_.TrackBar1.OnChange](TComponent& sender) {
      layout(sender);
      seen_.laidOutAtHeight = form_.Height();
    };
  }

  void Play(ScriptReader& script) {
    while (!script.AtEnd() && !loop_.Closed())
      RunStep(script);
  }

 private:
  void RunStep(ScriptReader& script) {
    const auto op = static_cast<EventStep>(script.Read<std::uint8_t>() % kEventSteps);
    switch (op) {
      case EventStep::Wait:
        Advance(script.Read<std::uint16_t>());
        break;
      case EventStep::Stall:
        Advance(script.Read<std::uint32_t>());
        break;
      case EventStep::Motion: {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = script.Read<std::int32_t>();
        e.motion.y = script.Read<std::int32_t>();
        Queue(e);
        break;
      }
      case EventStep::ButtonDown:
      case EventStep::ButtonUp: {
        SDL_Event e{};
        e.type = op == EventStep::ButtonDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = script.Read<std::uint8_t>();
        e.button.x = script.Read<std::int32_t>();
        e.button.y = script.Read<std::int32_t>();
        Queue(e);
        break;
      }
      case EventStep::Window: {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = script.Read<std::uint8_t>();
        e.window.data1 = script.Read<std::int32_t>();
        e.window.data2 = script.Read<std::int32_t>();
        Queue(e);
        break;
      }
      case EventStep::Raw:
        Queue(Raw(script));
        break;
      case EventStep::Touch:
        Touch(script);
        break;
      case EventStep::Pass:
        Pass();
        break;
    }
  }

  // An event of any type, its fields after the stamp filled from the script. A
  // message of the window system (SDL_SYSWMEVENT) carries a pointer SDL made; the
  // window layer's platform reads it, which this run leaves out.
  static SDL_Event Raw(ScriptReader& script) {
    SDL_Event e{};
    e.type = script.Read<std::uint32_t>();
    constexpr std::size_t kFields = offsetof(SDL_CommonEvent, timestamp) + sizeof(Uint32);
    const std::size_t n = script.Read<std::uint8_t>() % (sizeof(SDL_Event) - kFields + 1);
    auto* bytes = reinterpret_cast<unsigned char*>(&e);
    for (std::size_t i = 0; i < n; ++i)
      bytes[kFields + i] = script.Read<std::uint8_t>();
    if (e.type == SDL_SYSWMEVENT)
      e.type = SDL_FIRSTEVENT;
    return e;
  }

  // As the page's glue hands a finger to the game: what TouchPointer makes of it,
  // as SDL's events, an enter first when the pointer had left.
  void Touch(ScriptReader& script) {
    constexpr TouchPointer::Kind kKinds[] = {TouchPointer::Kind::Down, TouchPointer::Kind::Move,
                                             TouchPointer::Kind::Up, TouchPointer::Kind::Cancel};
    const TouchPointer::Kind kind = kKinds[script.Read<std::uint8_t>() % 4];
    const long finger = script.Read<std::uint8_t>();
    const int x = script.Read<std::int32_t>();
    const int y = script.Read<std::int32_t>();
    const TouchPointer::Taken taken =
        touch_.Take({.kind = kind, .finger = finger, .x = x, .y = y, .at = Ticks()});
    for (const PointerEvent& event : taken.Events()) {
      SDL_Event e{};
      if (event.kind != PointerEvent::Kind::LeftWindow && !pageInside_) {
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_ENTER;
        Queue(e);
        e = {};
      }
      pageInside_ = event.kind != PointerEvent::Kind::LeftWindow;
      switch (event.kind) {
        case PointerEvent::Kind::Move:
          e.type = SDL_MOUSEMOTION;
          e.motion.x = event.x;
          e.motion.y = event.y;
          break;
        case PointerEvent::Kind::Press:
        case PointerEvent::Kind::Release:
          e.type =
              event.kind == PointerEvent::Kind::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
          e.button.button = event.button == PointerButton::Left     ? SDL_BUTTON_LEFT
                            : event.button == PointerButton::Middle ? SDL_BUTTON_MIDDLE
                                                                    : SDL_BUTTON_RIGHT;
          e.button.x = event.x;
          e.button.y = event.y;
          break;
        case PointerEvent::Kind::LeftWindow:
          e.type = SDL_WINDOWEVENT;
          e.window.event = SDL_WINDOWEVENT_LEAVE;
          break;
      }
      Queue(e);
    }
  }

  Millis Ticks() const { return static_cast<Millis>(kTicksAtStart) + now_; }

  void Advance(std::uint32_t ms) { now_ = std::min<Millis>(now_ + Millis{ms}, kLatest); }

  // As SDL queues it, stamped then; the window takes the pointer at a left press
  // as it is queued (TApplication::Admit).
  void Queue(SDL_Event e) {
    e.common.timestamp = static_cast<Uint32>(Ticks());
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT)
      holding_ = true;
    queue_.push_back(e);
  }

  // One pass of TApplication's loop.
  void Pass() {
    while (!queue_.empty()) {
      const SDL_Event event = queue_.front();
      queue_.pop_front();
      Dispatch(event);
    }
    const StepStart start = TakeStepStart(form_, loop_);
    loop_.Turn(now_);
    CheckWake(loop_, now_);
    holding_ = loop_.HoldPointer();
    if (shown_ && loop_.ToPaint())
      loop_.Painted();
    CheckGame(form_, loop_, seen_, start);
  }

  void Dispatch(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
      loop_.Close();
      return;
    }
    if (IsPointerNews(event)) {
      const SDL_Event* next = queue_.empty() ? nullptr : &queue_.front();
      const bool leavingReport = event.type == SDL_MOUSEMOTION && !holding_ && leavingReports_ &&
                                 IsLeavingReport(event, next);
      const SdlPointerEvents::Taken taken = pointer_.Take(event, leavingReport);
      for (const PointerEvent& pointer : taken.Events())
        Input(scale_.ToForm(pointer), TimeOf(event));
      if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
        holding_ = loop_.HoldPointer();
      if (event.type != SDL_WINDOWEVENT)
        return;
    }
    if (event.type == SDL_WINDOWEVENT)
      Window(event.window);
  }

  void Window(const SDL_WindowEvent& event) {
    const StepStart start = TakeStepStart(form_, loop_);
    switch (event.event) {
      case SDL_WINDOWEVENT_CLOSE:
        loop_.Close();
        return;
      case SDL_WINDOWEVENT_RESIZED:
        // SDL keeps this as the window's size, which the game reads on the change.
        width_ = event.data1;
        height_ = event.data2;
        return;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        width_ = event.data1;
        height_ = event.data2;
        loop_.Resize(scale_.ToForm(width_), scale_.ToForm(height_));
        break;
      case SDL_WINDOWEVENT_SHOWN:
        shown_ = true;
        return;
      case SDL_WINDOWEVENT_EXPOSED:
        shown_ = true;
        loop_.Expose();
        return;
      default:
        return;
    }
    CheckGame(form_, loop_, seen_, start);
  }

  void Input(const PointerEvent& event, Millis stamp) {
    const StepStart start = TakeStepStart(form_, loop_);
    loop_.Input(event, stamp);
    if (event.button == PointerButton::Left)
      seen_.leftHeld = event.kind == PointerEvent::Kind::Press;
    CheckGame(form_, loop_, seen_, start);
  }

  // What came before the form's time began came at its start.
  Millis TimeOf(const SDL_Event& event) const {
    return std::max<Millis>(
        0, FormClock::StampedAt(event.common.timestamp, static_cast<std::uint64_t>(Ticks()), now_));
  }

  TForm1 form_{testing::CapitalsWide};
  LoopRules loop_{form_};
  Observed seen_;
  FormScale scale_;
  bool leavingReports_;
  SdlPointerEvents pointer_;
  TouchPointer touch_;
  bool pageInside_ = false;
  std::deque<SDL_Event> queue_;
  bool holding_ = false;
  bool shown_ = false;
  int width_ = 0;
  int height_ = 0;
  Millis now_ = 0;
};

}  // namespace
}  // namespace quorvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  quorvel::fuzz::ScriptReader script(std::span<const std::uint8_t>(data + 1, size - 1));
  quorvel::fuzz::EventRun(data[0]).Play(script);
  return 0;
}
