#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "window/sdl_pointer.h"

namespace quorvel {
namespace {

SDL_Event Motion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  // Movements are built with the left button held, as in a drag, yet the expected Move names no
  // button: the held state must not leak into the result.
  event.motion.state = SDL_BUTTON_LMASK;
  return event;
}

// Pass only the down or up type: whatever is not SDL_MOUSEBUTTONDOWN is marked released.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint8 clicks) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = clicks;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event Window(SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = static_cast<Uint8>(id);
  return event;
}

// For events that must be dropped on their type alone; no other field is set.
SDL_Event OfType(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  return event;
}

using Kind = PointerEvent::Kind;

struct Case {
  std::string_view name;
  SDL_Event event;
  // nullopt means the event must be ignored, not that the result is unchecked.
  std::optional<PointerEvent> expected;
};

// Type and length are deduced from the entries, so each spells out Case and a new one needs no
// count.
const std::array kCases{
    Case{"motion", Motion(5, 7), PointerEvent{.kind = Kind::Move, .x = 5, .y = 7}},
    // While capturing, the pointer may lie left of or above the window.
    Case{"motion outside", Motion(-4, 900), PointerEvent{.kind = Kind::Move, .x = -4, .y = 900}},
    Case{"left press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20, 1),
         PointerEvent{.kind = Kind::Press, .x = 10, .y = 20, .button = PointerButton::Left}},
    // SDL's own count, with its touch-screen radius, is not the game's: the loop counts.
    Case{"double-click press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20, 2),
         PointerEvent{.kind = Kind::Press, .x = 10, .y = 20, .button = PointerButton::Left}},
    Case{"left release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40, 2),
         PointerEvent{.kind = Kind::Release, .x = 30, .y = 40, .button = PointerButton::Left}},
    Case{"right press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 2, 1),
         PointerEvent{.kind = Kind::Press, .x = 1, .y = 2, .button = PointerButton::Right}},
    Case{"middle release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 3, 4, 1),
         PointerEvent{.kind = Kind::Release, .x = 3, .y = 4, .button = PointerButton::Middle}},
    Case{"side button", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 3, 4, 1), std::nullopt},
    Case{"window left", Window(SDL_WINDOWEVENT_LEAVE), PointerEvent{.kind = Kind::LeftWindow}},
    Case{"window entered", Window(SDL_WINDOWEVENT_ENTER), std::nullopt},
    Case{"window exposed", Window(SDL_WINDOWEVENT_EXPOSED), std::nullopt},
    Case{"wheel", OfType(SDL_MOUSEWHEEL), std::nullopt},
    Case{"key", OfType(SDL_KEYDOWN), std::nullopt},
    Case{"quit", OfType(SDL_QUIT), std::nullopt},
};

TEST(ToPointerEvent, TranslatesThePointerAndNothingElse) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<PointerEvent> got = ToPointerEvent(c.event);
    // A mismatch ends the whole test here, which keeps the code below from dereferencing an empty
    // expected value.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got)
      continue;
    EXPECT_EQ(got->kind, c.expected->kind);
    // A movement or a leave names no button, so nothing can read it as a left one.
    EXPECT_EQ(got->button, c.expected->button);
    // No case sets clicks, so the default is expected: a press that SDL counts as 2 must come out
    // like one it counts as 1.
    EXPECT_EQ(got->clicks, c.expected->clicks);
    // A leave carries no position to rely on, so x and y are not compared.
    if (got->kind == Kind::LeftWindow)
      continue;
    EXPECT_EQ(got->x, c.expected->x);
    EXPECT_EQ(got->y, c.expected->y);
  }
}

struct LeavingCase {
  std::string_view name;
  SDL_Event event;
  // Empty when no event follows; the loop then passes a null pointer.
  std::optional<SDL_Event> next;
  bool leaving;
};

// Both halves matter: Motion(687, 200) is leaving before a LEAVE, but not before Motion(686, 200),
// and a press before a LEAVE is not.
TEST(IsLeavingReport, IsTheMovementJustBeforeALeave) {
  const std::array cases{
      LeavingCase{"a movement before the leave", Motion(687, 200), Window(SDL_WINDOWEVENT_LEAVE),
                  true},
      LeavingCase{"another movement follows", Motion(687, 200), Motion(686, 200), false},
      LeavingCase{"nothing follows yet", Motion(687, 200), std::nullopt, false},
      LeavingCase{"a press before the leave", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, 1),
                  Window(SDL_WINDOWEVENT_LEAVE), false},
      LeavingCase{"a movement before another window event", Motion(687, 200),
                  Window(SDL_WINDOWEVENT_EXPOSED), false},
  };
  for (const LeavingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer refers to the event stored in the table, which outlives the call.
    EXPECT_EQ(IsLeavingReport(c.event, c.next ? &*c.next : nullptr), c.leaving);
  }
}

// One of SDL's events as handled, and what the game takes from it.
struct Step {
  SDL_Event event;
  std::vector<PointerEvent> taken;
  bool leavingReport = false;
};

struct SequenceCase {
  std::string_view name;
  std::vector<Step> steps;
};

PointerEvent Move(int x, int y) {
  return {.kind = Kind::Move, .x = x, .y = y};
}
PointerEvent Left(Kind kind, int x, int y) {
  return {.kind = kind, .x = x, .y = y, .button = PointerButton::Left};
}
const PointerEvent kLeft{.kind = Kind::LeftWindow};

TEST(SdlPointerEvents, TakesNoPositionSdlMadeUpOutsideTheWindow) {
  const SDL_Event press = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 300, 146, 1);
  const SDL_Event leave = Window(SDL_WINDOWEVENT_LEAVE);
  const SDL_Event enter = Window(SDL_WINDOWEVENT_ENTER);
  const std::array cases{
      // As SDL told a quick drag out of the window that held no pointer yet.
      SequenceCase{"released outside after SDL's leave",
                   {{press, {Left(Kind::Press, 300, 146)}},
                    {Motion(0, 146), {Move(0, 146)}},
                    {leave, {kLeft}},
                    {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 146, 1),
                     {Left(Kind::Release, -1, -1), kLeft}},
                    {enter, {}},
                    {Motion(0, 146), {}},
                    {Motion(4, 150), {Move(4, 150)}}}},
      SequenceCase{"back in before the release",
                   {{press, {Left(Kind::Press, 300, 146)}},
                    {Motion(0, 146), {Move(0, 146)}},
                    {leave, {kLeft}},
                    {enter, {}},
                    {Motion(10, 146), {Move(10, 146)}},
                    {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 146, 1),
                     {Left(Kind::Release, 10, 146)}}}},
      SequenceCase{"an enter of the pointer's own",
                   {{leave, {kLeft}}, {enter, {}}, {Motion(3, 3), {Move(3, 3)}}}},
      SequenceCase{"a release inside, then an enter",
                   {{press, {Left(Kind::Press, 300, 146)}},
                    {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 300, 146, 1),
                     {Left(Kind::Release, 300, 146)}},
                    {enter, {}},
                    {Motion(300, 146), {Move(300, 146)}}}},
      SequenceCase{
          "a right release outside",
          {{leave, {kLeft}},
           {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 146, 1),
            {{.kind = Kind::Release, .x = -1, .y = -1, .button = PointerButton::Right}, kLeft}}}},
      SequenceCase{"the leaving report", {{Motion(687, 200), {}, true}, {leave, {kLeft}}}},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    SdlPointerEvents pointer;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      const Step& step = c.steps[i];
      const SdlPointerEvents::Taken taken = pointer.Take(step.event, step.leavingReport);
      const std::span<const PointerEvent> got = taken.Events();
      ASSERT_EQ(got.size(), step.taken.size());
      for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].kind, step.taken[k].kind);
        EXPECT_EQ(got[k].button, step.taken[k].button);
        EXPECT_EQ(got[k].x, step.taken[k].x);
        EXPECT_EQ(got[k].y, step.taken[k].y);
      }
    }
  }
}

}  // namespace
}  // namespace quorvel
