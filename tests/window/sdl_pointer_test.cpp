/*
 * Checks, table by table, how SDL events become the game's pointer events and which movement
 * counts as the one that leaves the window. Small builders fill in an SDL_Event by hand, so no
 * window or event queue is needed. The first table pairs each event with the PointerEvent that
 * ToPointerEvent must return, or with nullopt where it must return nothing. The second gives
 * IsLeavingReport an event together with the one after it, if there is one.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string_view>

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

}  // namespace
}  // namespace quorvel
