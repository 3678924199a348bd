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

// While it lives, a display connection that breaks (the server ended or went
// away) ends the program with status 1 and one line of ours on stderr,
//   quorvel: lost the connection to the display :0
// instead of Xlib's text. Xlib requires that this handler not return, and the
// connection is unusable by then, so it writes with write(2) and leaves through
// _exit: exit() would run SDL's teardown, which talks to the dead connection
// again and re-enters the handler.
class X11ConnectionLossReport {
 public:
  X11ConnectionLossReport();
  ~X11ConnectionLossReport();
  X11ConnectionLossReport(const X11ConnectionLossReport&) = delete;
  X11ConnectionLossReport& operator=(const X11ConnectionLossReport&) = delete;
};

}  // namespace quorvel
