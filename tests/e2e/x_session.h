#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "tests/e2e/child_process.h"
#include "tests/e2e/pixels.h"

namespace quorvel::e2e {

// An X server of our own (Xvfb, 1280 x 1024 x 24, on a display number nobody
// else uses) and a connection to it that moves the real pointer, presses the
// real buttons and reads the real pixels. The server goes with its owner.
class XSession {
 public:
  XSession();
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // ":N", for DISPLAY.
  const std::string& DisplayName() const { return displayName_; }

  // Screen coordinates. Each call is flushed to the server before it returns.
  void MovePointer(Point screen);
  enum class Button { Down, Up };
  void LeftButton(Button state);
  // What the screen shows in `rect` now.
  Pixels Grab(const Rect& rect) const;
  // Waits until a window manager announces itself on the root window.
  bool AwaitWindowManager(std::chrono::milliseconds deadline) const;

 private:
  struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
  };

  std::optional<ChildProcess> server_;  // declared first so that it goes last
  std::string displayName_;
  std::unique_ptr<Display, DisplayCloser> display_;
};

}  // namespace quorvel::e2e
