/*
 * Checks a game form against rules that must hold between steps of a fuzzed run, and aborts with a
 * description when one is broken. TakeStepStart has to run before a step, since CheckGame compares
 * that snapshot with the form as the step left it. CheckGame goes through layout, clock texts,
 * game state and pointer capture in that order, so the first broken rule is the one reported.
 * CheckWake stands apart and looks only at the loop's next wake time.
 */
#include "tests/fuzz/game_invariants.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel::fuzz {
namespace {

constexpr int kLostPosition = 140;
constexpr int kClockPoints = 8;
constexpr int kClockGrownPoints = 72;
// From 8 pt, steps of 4 land exactly on 72 after 16 of them, so 12 and 16 are valid sizes and 10
// is not.
constexpr int kClockGrowthStep = 4;

// Being noreturn, this lets callers such as FindStoredBounds use what they tested without a
// further branch.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "game invariant failed: %s\n", what.c_str());
  std::abort();
}

// The message is built only when the check fails: the fuzzer runs these after every step.
template <typename Message>
void Expect(bool holds, Message message) {
  if (!holds)
    Fail(message());
}

std::string Describe(const TRect& r) {
  return "{" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " +
         std::to_string(r.Width) + ", " + std::to_string(r.Height) + "}";
}

TRect FindStoredBounds(std::string_view name) {
  const auto& components = Form1Description().Components;
  const auto found = std::find_if(components.begin(), components.end(),
                                  [name](const ComponentDescription& c) { return c.Name == name; });
  if (found == components.end())
    Fail("no stored component " + std::string(name));
  return found->Bounds;
}

// The bands and the field as the form was loaded.
struct StoredLayout {
  TRect Panel1 = FindStoredBounds("Panel1");
  TRect Panel2 = FindStoredBounds("Panel2");
  TRect Panel3 = FindStoredBounds("Panel3");
};

// Built on the first call and then kept for the whole process, so later runs compare with the same
// bounds without searching again.
const StoredLayout& Stored() {
  static const StoredLayout stored;
  return stored;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// "0:00", "7:05", "123:59": the left field without leading zeros, the right one 00..59.
bool IsClockText(std::string_view text) {
  const auto colon = text.find(':');
  // A colon in first place is refused here because all_of accepts an empty range, which would let
  // ":05" through.
  if (colon == std::string_view::npos || colon == 0)
    return false;
  const std::string_view high = text.substr(0, colon);
  const std::string_view low = text.substr(colon + 1);
  // A lone "0" passes but "07" does not; the size test also keeps high[0] from being read unless
  // there are two characters.
  if (!std::all_of(high.begin(), high.end(), IsDigit) || (high.size() > 1 && high[0] == '0'))
    return false;
  return low.size() == 2 && low[0] >= '0' && low[0] <= '5' && IsDigit(low[1]);
}

bool Playing(const TForm1& form) {
  return form.Timer1.Enabled() && form.Timer2.Enabled() && !form.Timer3.Enabled() &&
         !form.Label2.Visible() && form.Label1.Font().Size == kClockPoints;
}

// The clock grows in steps until 72 pt; Timer3 stops at its first event after that.
bool Lost(const TForm1& form) {
  // Timer3 may be stopped only at 72 pt: a lost game at 40 pt with Timer3 off counts as neither
  // lost nor playing.
  const int points = form.Label1.Font().Size;
  const bool grownInSteps = points >= kClockPoints && points <= kClockGrownPoints &&
                            (points - kClockPoints) % kClockGrowthStep == 0;
  return !form.Timer1.Enabled() && !form.Timer2.Enabled() && form.Label2.Visible() &&
         form.TrackBar1.Position() == kLostPosition && grownInSteps &&
         (form.Timer3.Enabled() || points == kClockGrownPoints);
}

void CheckLayout(const TForm1& form, const Observed& seen) {
  const int position = form.TrackBar1.Position();
  if (!seen.laidOutAtHeight) {
    // Nothing has moved the field yet: the form is as it was loaded.
    Expect(position == 0, [&] { return "the slider moved unseen to " + std::to_string(position); });
    const StoredLayout& stored = Stored();
    // Pairs each live panel, by pointer, with a copy of its stored bounds.
    for (const auto& loaded :
         {std::pair{&form.Panel1, stored.Panel1}, std::pair{&form.Panel2, stored.Panel2},
          std::pair{&form.Panel3, stored.Panel3}}) {
      const TPanel& panel = *loaded.first;
      Expect(panel.BoundsRect() == loaded.second, [&] {
        return panel.Name() + " left its stored bounds: " + Describe(panel.BoundsRect());
      });
    }
    return;
  }
  // The bands meet without gaps: at position 100, Panel1 is 100 high, the field starts at 100 with
  // its stored height, and Panel3 starts right below it.
  const int fieldHeight = Stored().Panel2.Height;
  const auto at = [&] { return " at position " + std::to_string(position); };
  Expect(position >= 0 && position <= kLostPosition,
         [&] { return "the slider is out of range" + at(); });
  Expect(form.Panel1.Height() == position,
         [&] { return "Panel1 is " + std::to_string(form.Panel1.Height()) + " high" + at(); });
  Expect(form.Panel2.Top() == position && form.Panel2.Height() == fieldHeight,
         [&] { return "the field is " + Describe(form.Panel2.BoundsRect()) + at(); });
  // The bottom edge is compared with the height recorded at the last layout, not the form's
  // present height, as a resize since then leaves Panel3 where it was.
  Expect(form.Panel3.Top() == position + fieldHeight &&
             form.Panel3.BoundsRect().Bottom() == *seen.laidOutAtHeight,
         [&] {
           return "Panel3 is " + Describe(form.Panel3.BoundsRect()) + at() +
                  ", laid out at height " + std::to_string(*seen.laidOutAtHeight);
         });
}

// Climbs the parent chain starting with the control itself, so the container counts as inside
// itself; null gives false.
bool OnOrIn(const TControl* control, const TControl& container) {
  for (; control != nullptr; control = control->Parent())
    if (control == &container)
      return true;
  return false;
}

}  // namespace

StepStart TakeStepStart(const TForm1& form, const LoopRules& loop) {
  const TPanel& about = form.Panel4;
  const TControl* holder = loop.Router().Captured();
  // Covering is tested on all four edges, so an about panel larger than the form still counts.
  // With no capture, heldBeneathAbout is false.
  return {.playing = Playing(form),
          .aboutCovers = about.Showing() && about.Left() <= 0 && about.Top() <= 0 &&
                         about.BoundsRect().Right() >= form.Width() &&
                         about.BoundsRect().Bottom() >= form.Height(),
          .heldBeneathAbout = holder != nullptr && !OnOrIn(holder, about)};
}

void CheckGame(const TForm1& form, const LoopRules& loop, const Observed& seen,
               const StepStart& start) {
  CheckLayout(form, seen);
  for (const TLabel* clock : {&form.Label1, &form.Label4})
    Expect(IsClockText(clock->Caption()),
           [&] { return clock->Name() + " shows no clock text: \"" + clock->Caption() + "\""; });
  const bool playing = Playing(form);
  const bool lost = Lost(form);
  Expect(playing != lost, [&] {
    return std::string(playing ? "both playing and lost" : "neither playing nor lost") +
           ": timers " + std::to_string(form.Timer1.Enabled()) +
           std::to_string(form.Timer2.Enabled()) + std::to_string(form.Timer3.Enabled()) +
           ", banner " + std::to_string(form.Label2.Visible()) + ", clock " +
           std::to_string(form.Label1.Font().Size) + " pt, position " +
           std::to_string(form.TrackBar1.Position());
  });
  // Checked one way only: the left button may be down with no capture held.
  Expect(!loop.HoldPointer() || seen.leftHeld,
         [] { return std::string("a capture is held with the left button up"); });
  // Only a loss that happened during this step counts, because the game must have been playing at
  // its start.
  Expect(!(start.aboutCovers && !start.heldBeneathAbout && start.playing && lost),
         [] { return std::string("lost while the about screen was shown"); });
}

void CheckWake(const LoopRules& loop, Millis now) {
  const std::optional<Millis> wake = loop.WakeAt();
  // A wake time equal to now fails too: after a turn at 500, 501 or no wake time passes and 500
  // does not.
  Expect(!wake || *wake > now, [&] {
    return "after the turn at " + std::to_string(now) + " a timer is still due at " +
           std::to_string(*wake);
  });
}

}  // namespace quorvel::fuzz
