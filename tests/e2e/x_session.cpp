/*
 * Starts an Xvfb server as a child process, connects to it as an X client, and uses that
 * connection to feed in input, move and close windows, and read pixels back. The constructor fixes
 * the order: start the server, read the display number it picked from a pipe, connect, then check
 * for XTEST. The other methods share this one connection, except RunClient, which runs a separate
 * program on the same display. Calls that send input or change windows and properties end in
 * XSync, so the server has handled them on return, though other clients may still have to react.
 */
#include "tests/e2e/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace quorvel::e2e {
namespace {

// Upper limits only: both waits end as soon as the server reports or the client exits.
constexpr std::chrono::milliseconds kServerStart{10000};
constexpr std::chrono::milliseconds kClientRun{10000};

// A file with the given text, removed when it goes.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& text) {
    std::string path = (std::filesystem::temp_directory_path() / "quorvel-XXXXXX").string();
    const int fd = mkstemp(path.data());
    if (fd < 0)
      throw std::runtime_error(std::string("mkstemp: ") + std::strerror(errno));
    path_ = path;
    // A short write counts as a failure too, and the descriptor is closed before either outcome is
    // acted on.
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (!written)
      throw std::runtime_error("cannot write " + path_);
  }
  ~TemporaryFile() { std::filesystem::remove(path_); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Both ends of a pipe, each closed when it goes.
class Pipe {
 public:
  Pipe() {
    // Close-on-exec keeps both ends out of child processes by default; the server gets the write
    // end by being given it explicitly as its inherited descriptor.
    if (pipe2(fds_.data(), O_CLOEXEC) != 0)
      throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  ~Pipe() {
    CloseWriteEnd();
    close(fds_[0]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int ReadEnd() const { return fds_[0]; }
  int WriteEnd() const { return fds_[1]; }
  void CloseWriteEnd() {
    // The -1 makes a second call harmless. XSession closes this end early and the destructor calls
    // here again, when the old number could already belong to another open file.
    if (fds_[1] >= 0)
      close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  std::array<int, 2> fds_{-1, -1};
};

// Xvfb writes the display number it chose, and a newline, once it accepts connections.
// The name is built a digit at a time after its colon: GCC 12 at -O3 mistakes
// prepending the colon to a returned string for an overlapping copy (-Wrestrict).
std::string ReadDisplayName(int fd, ChildProcess& server) {
  const auto until = std::chrono::steady_clock::now() + kServerStart;
  std::string name = ":";
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    // This test also guards poll below, which takes a negative timeout as no limit at all.
    if (left.count() <= 0)
      throw std::runtime_error("Xvfb did not report a display number in time");
    pollfd readable{fd, POLLIN, 0};
    // A timeout or an interrupted wait goes round again, and the check above decides whether any
    // time is left.
    if (poll(&readable, 1, static_cast<int>(left.count())) <= 0)
      continue;
    char c = 0;
    const ssize_t got = read(fd, &c, 1);
    // A newline counts only after at least one digit. The bytes "9", "9", newline give ":99",
    // while a newline on its own leaves the name at ":" and reading goes on.
    if (got == 1 && c == '\n' && name.size() > 1)
      return name;
    if (got == 1 && c >= '0' && c <= '9') {
      name += c;
      continue;
    }
    // End of file means that no process holds the write end any more. The server gets half a
    // second to finish exiting, so that the message can carry its exit status.
    if (got == 0) {
      const std::optional<ExitStatus> status = server.WaitForExit(std::chrono::milliseconds{500});
      throw std::runtime_error("Xvfb ended before reporting a display: " +
                               (status ? status->Describe() : std::string("still running")));
    }
  }
}

// Lets a unique_ptr own an image; XDestroyImage releases the pixel data along with the structure.
struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// Cuts each colour out by its mask and shifts it down to bit 0. With a red mask of 0xff0000 the
// shift is 16, so pixel 0x123456 gives red 0x12. The masks must have passed EightBitChannels: a
// wider channel would lose its high bits in the cast, and an empty mask would give a shift as wide
// as the type.
TColor Channels(unsigned long pixel, const XImage& image) {
  const auto channel = [pixel](unsigned long mask) {
    return static_cast<std::uint8_t>((pixel & mask) >> std::countr_zero(mask));
  };
  return {channel(image.red_mask), channel(image.green_mask), channel(image.blue_mask)};
}

// Counts the set bits of each mask, so the order of the channels within a pixel does not matter.
bool EightBitChannels(const XImage& image) {
  return std::popcount(image.red_mask) == 8 && std::popcount(image.green_mask) == 8 &&
         std::popcount(image.blue_mask) == 8;
}

// A window's title: WM_NAME, or where a client sets only that, _NET_WM_NAME.
std::string WindowTitle(Display* display, Window window) {
  char* name = nullptr;
  // Xlib allocates the name, so it is copied into the string before XFree gives it back.
  if (XFetchName(display, window, &name) != 0 && name != nullptr) {
    std::string title = name;
    XFree(name);
    return title;
  }
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string title;
  // The length is in 32-bit units, so 256 reads at most 1024 bytes of the title. If the property
  // is missing or has another type, the title stays empty.
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 256,
                         False, XInternAtom(display, "UTF8_STRING", False), &type, &format, &items,
                         &after, &data) == Success &&
      data != nullptr && format == 8)
    title.assign(reinterpret_cast<const char*>(data), items);
  if (data != nullptr)
    XFree(data);
  return title;
}

}  // namespace

XSession::XSession(const Options& options) {
  Pipe ready;
  // The server is told the descriptor by number on its command line, so the pipe has to exist
  // before the arguments are built.
  const std::string fd = std::to_string(ready.WriteEnd());
  std::vector<std::string> argv{XVFB_PROGRAM,
                                "-displayfd",
                                fd,
                                "-screen",
                                "0",
                                std::to_string(options.width) + "x" +
                                    std::to_string(options.height) + "x" +
                                    std::to_string(options.depth),
                                "-nolisten",
                                "tcp"};
  // Zero or less leaves the resolution to the server's own default.
  if (options.dpi > 0)
    argv.insert(argv.end(), {"-dpi", std::to_string(options.dpi)});
  server_.emplace(ChildProcess::Options{
      .argv = argv,
      .environment = CurrentEnvironment(),
      .output = ChildProcess::Output::Discard,
      .inheritedFd = ready.WriteEnd(),
  });
  // Only the server may hold the write end, so that its death reads as end of file.
  ready.CloseWriteEnd();
  // Blocks until the server accepts connections, which is why one attempt to connect is enough
  // below.
  displayName_ = ReadDisplayName(ready.ReadEnd(), *server_);
  display_.reset(XOpenDisplay(displayName_.c_str()));
  if (!display_)
    throw std::runtime_error("cannot connect to Xvfb on " + displayName_);
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  // Pointer, button and key input all go through XTEST, so a server without it is refused here
  // rather than at the first input.
  if (!XTestQueryExtension(display_.get(), &event, &error, &major, &minor))
    throw std::runtime_error("Xvfb on " + displayName_ + " has no XTEST");
}

XSession::~XSession() = default;

// Looks only at direct children of the root. A window that a window manager has put inside a frame
// is found only if the frame itself bears the title. The match is exact, and a failed query gives
// an empty list.
std::vector<Window> XSession::TopLevelsTitled(const std::string& title) const {
  Display* display = display_.get();
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
    return {};
  std::vector<Window> titled;
  for (unsigned i = 0; i < count; ++i) {
    if (WindowTitle(display, children[i]) == title)
      titled.push_back(children[i]);
  }
  if (children != nullptr)
    XFree(children);
  return titled;
}

// Asks each window to close by the WM_DELETE_WINDOW message, as a window manager's close button
// does. The result counts the windows asked, not those gone: a client may take its time or refuse.
int XSession::CloseWindowsTitled(const std::string& title) {
  Display* display = display_.get();
  const std::vector<Window> windows = TopLevelsTitled(title);
  for (const Window window : windows) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
  }
  XSync(display, False);
  return static_cast<int>(windows.size());
}

int XSession::CountWindowsTitled(const std::string& title) {
  return static_cast<int>(TopLevelsTitled(title).size());
}

// Returns 0 while no such window exists, so a caller can repeat the call until the window has
// appeared and been moved.
int XSession::MoveWindowsTitled(const std::string& title, Point screen) {
  const std::vector<Window> windows = TopLevelsTitled(title);
  for (const Window window : windows)
    XMoveWindow(display_.get(), window, screen.x, screen.y);
  XSync(display_.get(), False);
  return static_cast<int>(windows.size());
}

void XSession::KillServer() {
  // Ours goes first, cleanly: closing a broken connection would end in Xlib's fatal handler.
  display_.reset();
  // SIGKILL cannot be caught, so the server gets no chance to shut down in order. The connection
  // is null from here on, and the methods that use it must not be called again.
  server_->Signal(SIGKILL);
  server_->WaitForExit(std::chrono::milliseconds{5000});
}

// Takes absolute coordinates on the screen. After the sync, a button press or grab that follows
// finds the pointer already there.
void XSession::MovePointer(Point screen) {
  XTestFakeMotionEvent(display_.get(), DefaultScreen(display_.get()), screen.x, screen.y,
                       CurrentTime);
  XSync(display_.get(), False);
}

void XSession::LeftButton(Button state) {
  PressButton(Button1, state);
}

void XSession::PressButton(unsigned button, Button state) {
  XTestFakeButtonEvent(display_.get(), button, state == Button::Down ? True : False, CurrentTime);
  XSync(display_.get(), False);
}

// Takes a keysym by its X name, such as "Super_L", and finds the key that carries it in the
// server's current keyboard map. Each Down needs its own Up, or the key stays held for all later
// input.
void XSession::PressKey(const std::string& keysym, Button state) {
  const KeyCode key = XKeysymToKeycode(display_.get(), XStringToKeysym(keysym.c_str()));
  if (key == 0)
    throw std::runtime_error("no key for " + keysym + " on " + displayName_);
  XTestFakeKeyEvent(display_.get(), key, state == Button::Down ? True : False, CurrentTime);
  XSync(display_.get(), False);
}

// Polls every 20 ms for the property that an EWMH window manager sets on the root window. Only its
// presence is checked, not the window it names, and a deadline of zero returns false without
// looking.
bool XSession::AwaitWindowManager(std::chrono::milliseconds deadline) const {
  Display* display = display_.get();
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < until) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Reading a property that does not exist still returns Success, with no items, so the item
    // count is what decides.
    const bool found =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &items, &after, &data) == Success &&
        items == 1;
    if (data != nullptr)
      XFree(data);
    if (found)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds{20});
  }
  return false;
}

// Replaces the whole list under that name; an empty vector leaves the property in place with no
// values.
void XSession::SetRootCardinals(const std::string& name, const std::vector<long>& values) {
  Display* display = display_.get();
  const Atom atom = XInternAtom(display, name.c_str(), False);
  // Xlib takes 32-bit properties as longs.
  XChangeProperty(display, DefaultRootWindow(display), atom, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()),
                  static_cast<int>(values.size()));
  XSync(display, False);
}

void XSession::RunClient(std::vector<std::string> argv, const std::string& input) const {
  // Declared outside the if so that the file lasts until the function returns, after the wait for
  // the client that reads it. Its path becomes the last argument, and empty input adds neither
  // file nor argument.
  std::optional<TemporaryFile> file;
  if (!input.empty()) {
    file.emplace(input);
    argv.push_back(file->Path());
  }
  // Copied now because argv is moved away below and the error message still needs the program's
  // name.
  const std::string what = argv.front();
  ChildProcess client(ChildProcess::Options{
      .argv = std::move(argv),
      .environment = EnvironmentWith(CurrentEnvironment(), "DISPLAY", displayName_),
  });
  const std::optional<ExitStatus> status = client.WaitForExit(kClientRun);
  // No status means that the client outran its limit. Ending by a signal or with a nonzero code is
  // a failure as well.
  if (!status || !status->Exited() || status->Code() != 0)
    throw std::runtime_error(what + " on " + displayName_ + ": " +
                             (status ? status->Describe() : std::string("did not finish")));
}

// Reads the root window, so the result shows whatever windows are visible in the rectangle. The
// rectangle must lie wholly on the screen: the server answers any other with an X error, which
// Xlib's default handler turns into the end of the program.
Pixels XSession::Grab(const Rect& rect) const {
  Display* display = display_.get();
  const std::unique_ptr<XImage, ImageDestroyer> image(
      XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.w),
                static_cast<unsigned>(rect.h), AllPlanes, ZPixmap));
  if (!image)
    throw std::runtime_error("XGetImage failed");
  if (!EightBitChannels(*image))
    throw std::runtime_error("the screen does not have 8 bits a channel");
  // Pixel (0, 0) of the result is the rectangle's own corner, not the screen's, so positions found
  // in it have to be shifted by rect.x and rect.y.
  Pixels pixels(rect.w, rect.h, TColor{});
  for (int y = 0; y < rect.h; ++y) {
    for (int x = 0; x < rect.w; ++x)
      pixels.Set(x, y, Channels(XGetPixel(image.get(), x, y), *image));
  }
  return pixels;
}

}  // namespace quorvel::e2e
