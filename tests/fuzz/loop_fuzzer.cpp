// Runs the game through the loop's rules as the window layer drives them, through
// nothing but that door (input stamped as it came, the window system's resizes,
// exposes and closes, then the turn, holding the pointer and painting as told),
// and checks the game after every step.

#include <cstddef>
#include <cstdint>
#include <span>

#include "input/loop_rules.h"
#include "rules/form1.h"
#include "tests/capitals_wide.h"
#include "tests/fuzz/game_invariants.h"
#include "tests/fuzz/loop_script.h"
#include "tests/fuzz/script_player.h"

namespace quorvel::fuzz {
namespace {

class LoopRun : public ScriptPlayer {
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

 private:
  void Input(const PointerEvent& event, Millis stamp) override {
    const StepStart start = TakeStepStart(form_, loop_);
    loop_.Input(event, stamp);
    if (event.button == PointerButton::Left)
      seen_.leftHeld = event.kind == PointerEvent::Kind::Press;
    CheckGame(form_, loop_, seen_, start);
  }

  // The loop ends at the first turn after the form closed.
  void Turn() override {
    const StepStart start = TakeStepStart(form_, loop_);
    loop_.Turn(Now());
    CheckWake(loop_, Now());
    // The window holds the pointer as told (nothing to hold here) and paints.
    Paint();
    CheckGame(form_, loop_, seen_, start);
    ended_ = loop_.Closed();
  }

  void Resize(std::int32_t width, std::int32_t height) override {
    const StepStart start = TakeStepStart(form_, loop_);
    loop_.Resize(width, height);
    CheckGame(form_, loop_, seen_, start);
  }

  void Expose() override { loop_.Expose(); }
  void Close() override { loop_.Close(); }
  void Rescale() override { loop_.Rescale(); }
  bool Done() const override { return ended_; }

  void Paint() {
    if (loop_.ToPaint())
      loop_.Painted();
  }

  TForm1 form_{testing::CapitalsWide};
  LoopRules loop_{form_};
  Observed seen_;
  bool ended_ = false;
};

}  // namespace
}  // namespace quorvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvel::fuzz::ScriptReader script(std::span<const std::uint8_t>(data, size));
  quorvel::fuzz::LoopRun().Play(script);
  return 0;
}
