// What the desktop sees of the game besides its pixels: the icon its window
// carries, and how it reports an error that ends it.

#include <gtest/gtest.h>

// After GoogleTest: Xlib defines None and Bool as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/deadlines.h"
#include "tests/e2e/pixels.h"
#include "tests/e2e/running_game.h"
#include "tests/e2e/x_session.h"

namespace quorvel::e2e {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kPollEvery{20};

struct XFreer {
  void operator()(void* data) const { XFree(data); }
};

// The top-level windows of a server without a window manager are the root's children.
std::vector<Window> TopLevelWindows(Display* display) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
    return {};
  const std::unique_ptr<Window, XFreer> owned(children);
  return std::vector<Window>(children, children + count);
}

// _NET_WM_NAME: SDL gives its windows their titles in UTF-8, which XFetchName may not read.
std::string NameOf(Display* display, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 256,
                         False, XInternAtom(display, "UTF8_STRING", False), &type, &format, &count,
                         &after, &data) != Success ||
      data == nullptr)
    return "";
  const std::unique_ptr<unsigned char, XFreer> owned(data);
  return std::string(reinterpret_cast<const char*>(data), count);
}

std::string ClassOf(Display* display, Window window) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0)
    return "";
  const std::string name = hint.res_class != nullptr ? hint.res_class : "";
  XFree(hint.res_name);
  XFree(hint.res_class);
  return name;
}

// Where a top-level window lies on the screen.
std::optional<Rect> PlaceOf(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0)
    return std::nullopt;
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return Rect{x, y, attributes.width, attributes.height};
}

// The processes that `pid`'s threads started and that still run, as their pids.
std::string ChildrenOf(pid_t pid) {
  std::string children;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream in(task.path() / "children");
    for (std::string child; in >> child;)
      children += child + " ";
  }
  return children;
}

bool Viewable(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

// The first shown top-level window that `wanted` takes, polling until the deadline.
template <typename Wanted>
std::optional<Window> AwaitWindow(Display* display, ChildProcess& game, Wanted wanted) {
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  while (std::chrono::steady_clock::now() < until && !game.Poll()) {
    for (const Window w : TopLevelWindows(display)) {
      if (Viewable(display, w) && wanted(w))
        return w;
    }
    std::this_thread::sleep_for(kPollEvery);
  }
  return std::nullopt;
}

// _NET_WM_ICON: width, height, then each pixel as 0xAARRGGBB, one long each.
struct Icon {
  long width = 0;
  long height = 0;
  std::vector<unsigned long> argb;
  std::uint32_t At(long x, long y) const {
    return static_cast<std::uint32_t>(argb[static_cast<std::size_t>(y * width + x)]);
  }
};

std::optional<Icon> IconOf(Display* display, Window window) {
  const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) != Success ||
      data == nullptr)
    return std::nullopt;
  const std::unique_ptr<unsigned char, XFreer> owned(data);
  const auto* longs = reinterpret_cast<const unsigned long*>(data);
  if (format != 32 || count < 2)
    return std::nullopt;
  Icon icon{static_cast<long>(longs[0]), static_cast<long>(longs[1]), {}};
  if (count < 2 + static_cast<unsigned long>(icon.width * icon.height))
    return std::nullopt;
  icon.argb.assign(longs + 2, longs + 2 + icon.width * icon.height);
  return icon;
}

TEST(Desktop, TheWindowCarriesTheGamesIcon) {
  XSession x;
  ChildProcess game({.argv = {QUORVEL_GAME}, .environment = X11DesktopEnvironment(x)});
  const DisplayHandle display(XOpenDisplay(x.DisplayName().c_str()));
  ASSERT_TRUE(display);
  const std::optional<Window> window = AwaitWindow(
      display.get(), game, [&](Window w) { return ClassOf(display.get(), w) == "quorvel"; });
  ASSERT_TRUE(window) << "no window of class quorvel";
  const std::optional<Icon> icon = IconOf(display.get(), *window);
  ASSERT_TRUE(icon) << "the window has no _NET_WM_ICON";
  ASSERT_EQ(icon->width, 64);
  ASSERT_EQ(icon->height, 64);
  // Opaque black above and below, aqua across the middle, the white pointer on it.
  EXPECT_EQ(icon->At(4, 4), 0xff000000u);
  EXPECT_EQ(icon->At(8, 32), 0xff00ffffu);
  EXPECT_EQ(icon->At(29, 33), 0xffffffffu);
  EXPECT_EQ(icon->At(10, 56), 0xff000000u);
}

// A fontconfig set-up with no fonts at all: the game opens its display, then finds
// no font for its labels, which ends it.
class NoFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quorvel-nofonts-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    std::ofstream(folder_ + "/fonts.conf")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        << "<fontconfig><cachedir>" << folder_ << "</cachedir></fontconfig>\n";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::vector<std::string> Environment(const XSession& x) const {
    return EnvironmentWith(X11DesktopEnvironment(x), "FONTCONFIG_FILE", folder_ + "/fonts.conf");
  }

  std::string folder_;
};

// Under ctest stderr is no terminal, as under a launcher: the line also shows in
// a box titled "Quorvel", and the game waits there until the box is dismissed.
TEST_F(NoFonts, TheErrorShowsInAMessageBoxAndTheGameEndsWithStatus1) {
  XSession x;
  ChildProcess game({.argv = {QUORVEL_GAME},
                     .environment = Environment(x),
                     .output = ChildProcess::Output::Discard});
  const DisplayHandle display(XOpenDisplay(x.DisplayName().c_str()));
  ASSERT_TRUE(display);
  const std::optional<Window> box = AwaitWindow(
      display.get(), game, [&](Window w) { return NameOf(display.get(), w) == "Quorvel"; });
  ASSERT_TRUE(box) << "no message box; " << (game.Poll() ? game.Poll()->Describe() : "running");
  EXPECT_FALSE(game.WaitForExit(milliseconds{300})) << "the game did not wait for the box";
  // The game draws the box itself: no copy of it, no helper program.
  EXPECT_EQ(ChildrenOf(game.Pid()), "");
  // Black text on white: the line in some lines of the server's own font.
  const std::optional<Rect> place = PlaceOf(display.get(), *box);
  ASSERT_TRUE(place);
  const Pixels shot = x.Grab(*place);
  const int ink = shot.Count({0, 0, place->w, place->h}, clBlack);
  EXPECT_GT(ink, 400) << "no text in the box; what it showed: "
                      << (SavePpm(shot, "error_box.ppm") ? "error_box.ppm" : "not saved");

  // Dismissed as a window manager closes a window.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = *box;
  close.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] =
      static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(display.get(), *box, False, NoEventMask, &close);
  XSync(display.get(), False);

  const std::optional<ExitStatus> status = game.WaitForExit(kExitDeadline);
  ASSERT_TRUE(status) << "the game did not end once the box was closed";
  EXPECT_TRUE(status->Exited() && status->Code() == 1) << status->Describe();
}

// With no display there is nothing to show a box on: the game ends at once.
TEST(NoDisplay, TheGameEndsWithStatus1WithoutWaiting) {
  std::vector<std::string> environment = CurrentEnvironment();
  std::erase_if(environment, [](const std::string& entry) {
    return entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=");
  });
  ChildProcess game({.argv = {QUORVEL_GAME},
                     .environment = environment,
                     .output = ChildProcess::Output::Discard});
  const std::optional<ExitStatus> status = game.WaitForExit(kExitDeadline);
  ASSERT_TRUE(status) << "the game did not end";
  EXPECT_TRUE(status->Exited() && status->Code() == 1) << status->Describe();
}

}  // namespace
}  // namespace quorvel::e2e
