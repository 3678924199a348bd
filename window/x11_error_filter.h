#pragma once

namespace quorvel {

// SDL 2.26 wakes its own wait by sending an event to the window over a second X
// connection. When the window is destroyed while such an event is still on its
// way, the X server answers with a BadWindow error, which Xlib's default handler
// turns into exit(1) as SDL closes that connection. The event only ever meant to
// end a wait that is already over, so while this filter lives that one error is
// dropped; every other error goes to the handler that was there before.
class X11WakeupErrorFilter {
 public:
  X11WakeupErrorFilter();
  ~X11WakeupErrorFilter();
  X11WakeupErrorFilter(const X11WakeupErrorFilter&) = delete;
  X11WakeupErrorFilter& operator=(const X11WakeupErrorFilter&) = delete;
};

}  // namespace quorvel
