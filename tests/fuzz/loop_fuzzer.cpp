// Runs the game through the loop's rules as the window layer drives them, through
// nothing but that door (input stamped as it came, the window system's resizes,
// exposes and closes, then the turn, holding the pointer and painting as told),
// and checks the game after every step.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "input/loop_rules.h"
#include "rules/form1.h"
#include "tests/capitals_wide.h"
#include "tests/fuzz/game_invariants.h"
#include "tests/fuzz/loop_script.h"

namespace quorvel::fuzz {
namespace {

// Far beyond any run of the program; the timers' grid then stays within Millis.
constexpr Millis kLatest = Millis{1} << 62;

int Saturated(long long value) {
  return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

PointerButton ButtonOf(std::uint8_t byte) {
  constexpr PointerButton kButtons[] = {PointerButton::Left, PointerButton::Right,
                                        PointerButton::Middle};
  return kButtons[byte % 3];
}

class LoopRun {
 public:
  LoopRun() {
    // Watches each layout of the field without changing it.
    form_.TrackBar1.OnChange = [this, layout = form_.TrackBar1.OnChange](TComponent& sender) {
      layout(sender);
      seen_.laidOutAtHeight = form_.Height();
    };
    // The window is painted once before it is shown.
    Paint();
  }

  void Play(ScriptReader& script) {
    while (!script.AtEnd()) {
      if (RunStep(script) == Ended::Yes)
        return;
    }
  }

 private:
  enum class Ended { No, Yes };

  // The loop ends at the first turn after the form closed.
  Ended RunStep(ScriptReader& script) {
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
        return Turn();
      case Step::Resize: {
        const StepStart start = TakeStepStart(form_, loop_);
        const int width = script.Read<std::int32_t>();
        loop_.Resize(width, script.Read<std::int32_t>());
        CheckGame(form_, loop_, seen_, start);
        break;
      }
      case Step::Expose:
        loop_.Expose();
        break;
      case Step::Close:
        loop_.Close();
        break;
      case Step::Rescale:
        loop_.Rescale();
        break;
    }
    return Ended::No;
  }

  void Advance(std::uint64_t ms) {
    const auto room = static_cast<std::uint64_t>(kLatest - now_);
    now_ = ms >= room ? kLatest : now_ + static_cast<Millis>(ms);
  }

  void Button(Step step, ScriptReader& script) {
    const PointerButton button = ButtonOf(script.Read<std::uint8_t>());
    const int x = script.Read<std::int32_t>();
    const int y = script.Read<std::int32_t>();
    const auto lag = script.Read<std::uint8_t>();
    const PointerEvent press{.kind = PointerEvent::Kind::Press, .x = x, .y = y, .button = button};
    const PointerEvent release{
        .kind = PointerEvent::Kind::Release, .x = x, .y = y, .button = button};
    switch (step) {
      case Step::Press:
        Send(press, lag);
        break;
      case Step::Release:
        Send(release, lag);
        break;
      default:
        for (int i = 0; i < 2; ++i) {
          Send(press, lag);
          Send(release, lag);
        }
        break;
    }
  }

  void Send(const PointerEvent& event, std::uint8_t lag) {
    const StepStart start = TakeStepStart(form_, loop_);
    stamp_ = std::clamp(now_ - lag, stamp_, now_);
    if (event.kind != PointerEvent::Kind::LeftWindow) {
      x_ = event.x;
      y_ = event.y;
    }
    loop_.Input(event, stamp_);
    if (event.button == PointerButton::Left)
      seen_.leftHeld = event.kind == PointerEvent::Kind::Press;
    CheckGame(form_, loop_, seen_, start);
  }

  Ended Turn() {
    const StepStart start = TakeStepStart(form_, loop_);
    loop_.Turn(now_);
    CheckWake(loop_, now_);
    // The window holds the pointer as told (nothing to hold here) and paints.
    Paint();
    CheckGame(form_, loop_, seen_, start);
    return loop_.Closed() ? Ended::Yes : Ended::No;
  }

  void Paint() {
    if (loop_.ToPaint())
      loop_.Painted();
  }

  TForm1 form_{testing::CapitalsWide};
  LoopRules loop_{form_};
  Observed seen_;
  Millis now_ = 0;
  Millis stamp_ = 0;  // of the last input event
  int x_ = 0;         // where the last pointer event was
  int y_ = 0;
};

}  // namespace
}  // namespace quorvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvel::fuzz::ScriptReader script(std::span<const std::uint8_t>(data, size));
  quorvel::fuzz::LoopRun().Play(script);
  return 0;
}
