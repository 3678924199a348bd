#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>

#include "tests/e2e/child_process.h"
#include "tests/e2e/pixels.h"

namespace quorvel::e2e {

// An X server of our own (Xvfb, 1280 x 1024 x 24 unless told another depth, on a
// display number nobody else uses) and a connection to it that moves the real
// pointer, presses the real buttons and reads the real pixels. The server goes
// with its owner.
class XSession {
 public:
  explicit XSession(int depth = 24);
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // ":N", for DISPLAY.
  const std::string& DisplayName() const { return displayName_; }
  pid_t ServerPid() const { return server_->Pid(); }

  // Screen coordinates. Each call is flushed to the server before it returns.
  void MovePointer(Point screen);
  enum class Button { Down, Up };
  void LeftButton(Button state);
  // Button 1 (left), 2 (middle) or 3 (right).
  void PressButton(unsigned button, Button state);
  // Closes this connection, then ends the server at once (SIGKILL), as a crash would.
  void KillServer();
  // What the screen shows in `rect` now.
  Pixels Grab(const Rect& rect) const;

 private:
  struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
  };

  std::optional<ChildProcess> server_;  // declared first so that it goes last
  std::string displayName_;
  std::unique_ptr<Display, DisplayCloser> display_;
};

}  // namespace quorvel::e2e
