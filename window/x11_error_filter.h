#pragma once

#include <SDL.h>

namespace quorvel {

// What the game must know of the X server's errors.
//
// SDL 2.26 wakes its own wait by sending an event to the window over a second X
// connection. When the window is destroyed while such an event is still on its
// way, the X server answers with a BadWindow error, which Xlib's default handler
// turns into exit(1) as SDL closes that connection. The event only ever meant to
// end a wait that is already over, so that one error is dropped.
//
// Another client may destroy the window (as `xdotool windowclose` does). The
// window is then gone as if it had been closed: the loop ends the way a close
// ends, and the errors that requests still on their way to the dead window
// cause are dropped too. Every other error goes to the handler that was there
// before.
class X11ErrorFilter {
 public:
  X11ErrorFilter();
  ~X11ErrorFilter();
  X11ErrorFilter(const X11ErrorFilter&) = delete;
  X11ErrorFilter& operator=(const X11ErrorFilter&) = delete;

  // Watches `window` (an X11 window; anything else is ignored): asks SDL for
  // the window system's own events, to see the window destroyed.
  void Watch(SDL_Window* window);
  // Whether `event` says that the watched window was destroyed by someone else.
  bool Destroyed(const SDL_Event& event) const;
};

}  // namespace quorvel
