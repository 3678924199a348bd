#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/pixels.h"
#include "window/handle.h"

namespace quorvel::e2e {

// A connection to an X server, closed when it goes.
using DisplayHandle = Handle<Display, XCloseDisplay>;

// An X server of our own (Xvfb, by default 1280 x 1024 x 24, on a display number
// nobody else uses) and a connection to it that moves the real pointer, presses
// the real buttons and reads the real pixels. The server goes with its owner.
class XSession {
 public:
  struct Options {
    int width = 1280;
    int height = 1024;
    int depth = 24;
    int dpi = 0;  // the server's own default when 0
  };

  XSession() : XSession(Options{}) {}
  explicit XSession(const Options& options);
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
  // The key that the keymap gives `keysym` ("Super_L"), pressed or released.
  void PressKey(const std::string& keysym, Button state);
  // Closes this connection, then ends the server at once (SIGKILL), as a crash would.
  void KillServer();
  // Asks every top-level window titled `title` to close, as a window manager
  // does (WM_DELETE_WINDOW); how many there were.
  int CloseWindowsTitled(const std::string& title);
  // How many top-level windows are titled `title` now.
  int CountWindowsTitled(const std::string& title);
  // Moves every top-level window titled `title` to `screen`, as a window manager
  // or the user would; how many there were.
  int MoveWindowsTitled(const std::string& title, Point screen);
  // The top-level windows titled `title`.
  std::vector<Window> TopLevelsTitled(const std::string& title) const;
  // What the screen shows in `rect` now.
  Pixels Grab(const Rect& rect) const;
  // Waits until a window manager announces itself on the root window.
  bool AwaitWindowManager(std::chrono::milliseconds deadline) const;
  // Sets a 32-bit CARDINAL list property on the root window, as a window manager
  // sets _NET_WORKAREA.
  void SetRootCardinals(const std::string& name, const std::vector<long>& values);
  // Runs an X client (xrdb, xrandr, ...) on this server to its end; throws unless it
  // exits with status 0. `input`, when given, is written to a file passed as the
  // last argument.
  void RunClient(std::vector<std::string> argv, const std::string& input = "") const;

 private:
  std::optional<ChildProcess> server_;  // declared first so that it goes last
  std::string displayName_;
  DisplayHandle display_;
};

}  // namespace quorvel::e2e
