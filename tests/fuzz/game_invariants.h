#pragma once

#include <optional>

#include "input/loop_rules.h"
#include "rules/form1.h"

namespace quorvel::fuzz {

// What the checks carry from one step of the loop to the next.
struct Observed {
  // The form's height when the field was last laid out; empty while the stored
  // layout stands. A resize alone lays nothing out: the next field position does.
  std::optional<int> laidOutAtHeight;
  bool leftHeld = false;
};

// The game as it was when a step began.
struct StepStart {
  bool playing = false;
  // The about screen is shown and covers the whole client area, so nothing a
  // movement can reach is a hazard...
  bool aboutCovers = false;
  // ...unless a control beneath it holds the capture (a press on the form beside
  // it before the window shrank): movements then go to that holder.
  bool heldBeneathAbout = false;
};

StepStart TakeStepStart(const TForm1& form, const LoopRules& loop);

// Each check prints what failed and aborts, so the fuzzer keeps the input.
void CheckGame(const TForm1& form, const LoopRules& loop, const Observed& seen,
               const StepStart& start);
// After a turn at `now` nothing that was due is still waiting: the loop would spin.
void CheckWake(const LoopRules& loop, Millis now);

}  // namespace quorvel::fuzz
