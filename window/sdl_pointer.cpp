/*
 * Translates single SDL events into the game's pointer events, and filters out positions SDL made
 * up while the pointer was outside the window. The free functions keep no state and judge an event
 * alone or with the one queued after it. Take builds on ToPointerEvent and carries three flags
 * from call to call, so it must see the events in order, enters and leaves included.
 */
#include "window/sdl_pointer.h"

#include <utility>

namespace quorvel {
namespace {

std::optional<PointerButton> ToButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return PointerButton::Left;
    case SDL_BUTTON_RIGHT:
      return PointerButton::Right;
    case SDL_BUTTON_MIDDLE:
      return PointerButton::Middle;
    default:
      return std::nullopt;
  }
}

std::optional<PointerEvent> FromButton(const SDL_MouseButtonEvent& b, PointerEvent::Kind kind) {
  const std::optional<PointerButton> button = ToButton(b.button);
  if (!button)
    return std::nullopt;
  // SDL's click count is left out: the loop counts double clicks by the game's rule.
  return PointerEvent{.kind = kind, .x = b.x, .y = b.y, .button = *button};
}

}  // namespace

std::optional<PointerEvent> ToPointerEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      return PointerEvent{
          .kind = PointerEvent::Kind::Move, .x = event.motion.x, .y = event.motion.y};
    case SDL_MOUSEBUTTONDOWN:
      return FromButton(event.button, PointerEvent::Kind::Press);
    case SDL_MOUSEBUTTONUP:
      return FromButton(event.button, PointerEvent::Kind::Release);
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE)
        return PointerEvent{.kind = PointerEvent::Kind::LeftWindow};
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// An enter counts here although ToPointerEvent gives nothing for it.
bool IsPointerNews(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return true;
    case SDL_WINDOWEVENT:
      return event.window.event == SDL_WINDOWEVENT_ENTER ||
             event.window.event == SDL_WINDOWEVENT_LEAVE;
    default:
      return false;
  }
}

bool IsLeavingReport(const SDL_Event& event, const SDL_Event* next) {
  if (event.type != SDL_MOUSEMOTION || next == nullptr)
    return false;
  return next->type == SDL_WINDOWEVENT && next->window.event == SDL_WINDOWEVENT_LEAVE;
}

SdlPointerEvents::Taken SdlPointerEvents::Take(const SDL_Event& event, bool leavingReport) {
  Taken taken;
  // Both flags are cleared on every call, whatever the event, so each affects only the event
  // directly after the one that set it. The sequence release outside, enter, movement drops that
  // movement; any other event in between lets it through.
  const bool afterOutsideRelease = std::exchange(afterOutsideRelease_, false);
  const bool madeUpMovement = std::exchange(madeUpMovement_, false);
  if (event.type == SDL_WINDOWEVENT) {
    if (event.window.event == SDL_WINDOWEVENT_ENTER) {
      // SDL's check after the release finds its clamped position inside.
      madeUpMovement_ = afterOutsideRelease;
      outside_ = false;
    } else if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
      outside_ = true;
    }
  }
  const std::optional<PointerEvent> pointer = ToPointerEvent(event);
  // Tested after the flags are updated, so an event that yields nothing still moves the state on.
  if (!pointer || leavingReport)
    return taken;
  if (pointer->kind == PointerEvent::Kind::Move && madeUpMovement)
    return taken;
  if (pointer->kind == PointerEvent::Kind::Release && outside_) {
    // Released where SDL no longer follows the pointer: outside the window,
    // which the pointer has left.
    afterOutsideRelease_ = true;
    PointerEvent outside = *pointer;
    // A release SDL places at 0, 40 after a leave is handed on at -1, -1, followed by LeftWindow,
    // which fills both places in Taken.
    outside.x = -1;
    outside.y = -1;
    taken.Add(outside);
    taken.Add(PointerEvent{.kind = PointerEvent::Kind::LeftWindow});
    return taken;
  }
  taken.Add(*pointer);
  return taken;
}

}  // namespace quorvel
