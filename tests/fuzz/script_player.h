#pragma once

// Plays a loop script (loop_script.h) step by step the way the window layer
// drives the game: the script's own clock, input stamped as it came (never
// before the last input, never after now), the pointer's last place for the
// relative movements. Each fuzzer says what a step does to the game it runs, so
// both read the same scripts in the same way.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "input/pointer_event.h"
#include "rules/components.h"
#include "tests/fuzz/loop_script.h"

namespace quorvel::fuzz {

class ScriptPlayer {
 public:
  virtual ~ScriptPlayer() = default;

  // Until the script ends or the run has seen enough (Done).
  void Play(ScriptReader& script) {
    while (!script.AtEnd() && !Done())
      RunStep(script);
  }

 protected:
  // Far beyond any run of the program; the timers' grid then stays within Millis.
  static constexpr Millis kLatest = Millis{1} << 62;

  virtual void Input(const PointerEvent& event, Millis stamp) = 0;
  virtual void Turn() = 0;
  virtual void Resize(std::int32_t width, std::int32_t height) = 0;
  virtual void Expose() = 0;
  virtual void Close() = 0;
  virtual void Rescale() = 0;
  virtual bool Done() const = 0;

  Millis Now() const { return now_; }

 private:
  static int Saturated(long long value) {
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
  }

  static PointerButton ButtonOf(std::uint8_t byte) {
    constexpr PointerButton kButtons[] = {PointerButton::Left, PointerButton::Right,
                                          PointerButton::Middle};
    return kButtons[byte % 3];
  }

  void RunStep(ScriptReader& script) {
    const Step step = script.NextStep();
    switch (step) {
      case Step::Wait:
        Advance(script.Read<std::uint16_t>());
        break;
      case Step::Stall:
        Advance(script.Read<std::uint64_t>());
        break;
      case Step::MoveTo: {
        const int x = script.Read<std::int32_t>();
        const int y = script.Read<std::int32_t>();
        Send({.kind = PointerEvent::Kind::Move, .x = x, .y = y}, script.Read<std::uint8_t>());
        break;
      }
      case Step::MoveBy: {
        const int x = Saturated(1LL * x_ + script.Read<std::int8_t>());
        const int y = Saturated(1LL * y_ + script.Read<std::int8_t>());
        Send({.kind = PointerEvent::Kind::Move, .x = x, .y = y}, script.Read<std::uint8_t>());
        break;
      }
      case Step::Press:
      case Step::Release:
      case Step::DoubleClick:
        Button(step, script);
        break;
      case Step::Leave:
        Send({.kind = PointerEvent::Kind::LeftWindow}, script.Read<std::uint8_t>());
        break;
      case Step::Turn:
        Turn();
        break;
      case Step::Resize: {
        const std::int32_t width = script.Read<std::int32_t>();
        Resize(width, script.Read<std::int32_t>());
        break;
      }
      case Step::Expose:
        Expose();
        break;
      case Step::Close:
        Close();
        break;
      case Step::Rescale:
        Rescale();
        break;
    }
  }

  void Advance(std::uint64_t ms) {
    const auto room = static_cast<std::uint64_t>(kLatest - now_);
    now_ = ms >= room ? kLatest : now_ + static_cast<Millis>(ms);
  }

  // A press, a release, or a double click's two of each, at one place.
  void Button(Step step, ScriptReader& script) {
    const PointerButton button = ButtonOf(script.Read<std::uint8_t>());
    const int x = script.Read<std::int32_t>();
    const int y = script.Read<std::int32_t>();
    const auto lag = script.Read<std::uint8_t>();
    const PointerEvent press{.kind = PointerEvent::Kind::Press, .x = x, .y = y, .button = button};
    const PointerEvent release{
        .kind = PointerEvent::Kind::Release, .x = x, .y = y, .button = button};
    const int times = step == Step::DoubleClick ? 2 : 1;
    for (int i = 0; i < times; ++i) {
      if (step != Step::Release)
        Send(press, lag);
      if (step != Step::Press)
        Send(release, lag);
    }
  }

  void Send(const PointerEvent& event, std::uint8_t lag) {
    stamp_ = std::clamp(now_ - lag, stamp_, now_);
    if (event.kind != PointerEvent::Kind::LeftWindow) {
      x_ = event.x;
      y_ = event.y;
    }
    Input(event, stamp_);
  }

  Millis now_ = 0;
  Millis stamp_ = 0;  // of the last input event
  int x_ = 0;         // where the last pointer event was
  int y_ = 0;
};

}  // namespace quorvel::fuzz
