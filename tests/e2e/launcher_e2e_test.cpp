// The Windows game as a desktop treats it: started as a desktop starts it, with
// no window system named in its environment, as a shortcut's "Run: Maximised" or
// "Minimised" starts it (through Wine's start command), closed by the window
// manager, and its error shown in a box, under openbox on the test's own Xvfb.
// Wine leaves maximising to the manager.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/bands.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/deadlines.h"
#include "tests/e2e/pixels.h"
#include "tests/e2e/places.h"
#include "tests/e2e/x_session.h"

// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quorvel::e2e {
namespace {

using std::chrono::milliseconds;

constexpr Rect kScreen{0, 0, 1280, 1024};
// Where the form's client area shows when started normally.
constexpr Rect kFormPlace{136, 186, 688, 446};

std::vector<std::string> Words(const char* variable) {
  const char* value = std::getenv(variable);
  std::istringstream words(value != nullptr ? value : "");
  std::vector<std::string> result;
  for (std::string word; words >> word;)
    result.push_back(word);
  return result;
}

// Polls `done` every 10 ms until it holds or `deadline` passes; whether it held.
template <typename Condition>
bool Await(Condition done, milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until)
      return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

// The game's top-level X window, as Wine made it: whether it exists, whether it
// is mapped, and its size.
struct GameWindow {
  enum class State { Absent, Unmapped, Mapped } state = State::Absent;
  Window id = 0;
  int width = 0;
  int height = 0;
};

GameWindow FindGame(Display* display, Window under) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, under, &root, &parent, &children, &count) == 0)
    return {};
  GameWindow found;
  for (unsigned i = 0; i < count && found.state == GameWindow::State::Absent; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
      if (std::string(name) == "Quorvel") {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, children[i], &attributes);
        found = {attributes.map_state == IsViewable ? GameWindow::State::Mapped
                                                    : GameWindow::State::Unmapped,
                 children[i], attributes.width, attributes.height};
      }
      XFree(name);
    }
    if (found.state == GameWindow::State::Absent)
      found = FindGame(display, children[i]);  // inside the manager's frame
  }
  if (children != nullptr)
    XFree(children);
  return found;
}

class LauncherStart : public ::testing::Test {
 protected:
  void SetUp() override {
    // Away from the close mark, wherever the window comes.
    x_.MovePointer({1200, 1000});
    char folder[] = "/tmp/quorvel-openbox-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    config_ = folder;
    std::ofstream(config_ / "rc.xml")
        << "<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\"/>\n";
    manager_.emplace(ChildProcess::Options{
        .argv = {OPENBOX_PROGRAM, "--config-file", (config_ / "rc.xml").string()},
        // Its log and sessions go to its home: this test's folder.
        .environment =
            EnvironmentWith(EnvironmentWithHome(config_ / "home"), "DISPLAY", x_.DisplayName()),
        .output = ChildProcess::Output::Discard});
    display_.reset(XOpenDisplay(x_.DisplayName().c_str()));
    ASSERT_TRUE(display_) << "cannot connect to " << x_.DisplayName();
    const Atom check = XInternAtom(display_.get(), "_NET_SUPPORTING_WM_CHECK", False);
    ASSERT_TRUE(Await(
        [&] {
          Atom type = 0;
          int format = 0;
          unsigned long items = 0;
          unsigned long after = 0;
          unsigned char* data = nullptr;
          XGetWindowProperty(display_.get(), DefaultRootWindow(display_.get()), check, 0, 1, False,
                             AnyPropertyType, &type, &format, &items, &after, &data);
          if (data != nullptr)
            XFree(data);
          return items > 0;
        },
        kDeadline))
        << "the window manager did not start";
  }

  void TearDown() override { std::filesystem::remove_all(config_); }

  // Starts the game as Wine's start command does with `show` (/max, /min, or
  // nothing) and waits for it to end (/wait), so that its exit status is the game's.
  void Start(const std::string& show) {
    std::vector<std::string> argv = Words("QUORVEL_WINE_START");
    const char* game = std::getenv("QUORVEL_WINDOWS_GAME");
    ASSERT_FALSE(argv.empty()) << "QUORVEL_WINE_START is not set";
    ASSERT_NE(game, nullptr) << "QUORVEL_WINDOWS_GAME is not set";
    if (!show.empty())
      argv.push_back(show);
    argv.insert(argv.end(), {"/unix", game});
    start_.emplace(ChildProcess::Options{.argv = argv, .environment = Environment()});
  }

  std::vector<std::string> Environment() const {
    return EnvironmentWith(CurrentEnvironment(), "DISPLAY", x_.DisplayName());
  }

  GameWindow Game() { return FindGame(display_.get(), DefaultRootWindow(display_.get())); }

  // Asks the window manager to close `window`, as a pager or a taskbar asks it.
  void CloseByManager(Window window) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display_.get(), "_NET_CLOSE_WINDOW", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = CurrentTime;
    close.xclient.data.l[1] = 2;  // from a pager or taskbar: the user's own request
    XSendEvent(display_.get(), DefaultRootWindow(display_.get()), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &close);
    XFlush(display_.get());
  }

  XSession x_;
  std::filesystem::path config_;
  DisplayHandle display_;
  std::optional<ChildProcess> manager_;
  std::optional<ChildProcess> start_;  // last, so that it ends first
};

// On a Windows desktop no DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER is set: the
// game finds its window system by itself, shows its form at the stored place
// and plays. Wine itself needs DISPLAY; the start hides it from the Windows side.
TEST_F(LauncherStart, WithNoDisplayVariablesTheFormShowsAtItsPlaceAndPlays) {
  std::vector<std::string> set = Words("QUORVEL_WINE_START");
  ASSERT_FALSE(set.empty()) << "QUORVEL_WINE_START is not set";
  set.resize(1);
  set.insert(set.end(), {"cmd", "/c", "set"});
  char listing[] = "/tmp/quorvel-windows-environment-XXXXXX";
  const int fd = mkstemp(listing);
  ASSERT_NE(fd, -1);
  close(fd);
  ChildProcess lister(ChildProcess::Options{.argv = set,
                                            .environment = Environment(),
                                            .output = ChildProcess::Output::ToFile,
                                            .outputFile = listing});
  const std::optional<ExitStatus> listed = lister.WaitForExit(kStartDeadline);
  ASSERT_TRUE(listed && listed->Exited() && listed->Code() == 0) << "cmd /c set failed";
  std::ifstream seen(listing);
  std::string names;
  bool windows = false;  // the listing is Windows' own
  for (std::string line; std::getline(seen, line);) {
    windows = windows || line.rfind("COMSPEC=", 0) == 0 || line.rfind("ComSpec=", 0) == 0;
    for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "WAYLAND_SOCKET=", "SDL_VIDEODRIVER="})
      if (line.rfind(name, 0) == 0)
        names += line + "; ";
  }
  std::filesystem::remove(listing);
  ASSERT_TRUE(windows) << "cmd /c set listed no Windows environment";
  ASSERT_EQ(names, "") << "the Windows side sees Linux's variables";

  Start("");
  Pixels form;
  bool ended = false;
  const bool awaited = Await(
      [&] {
        form = x_.Grab(kFormPlace);
        if (Shown(form) && form.At(0, 0) == clBlack)
          return true;
        ended = start_->Poll().has_value();
        return ended;
      },
      kStartDeadline);
  ASSERT_TRUE(awaited && !ended) << "no form at its place: " << form.At(0, 0) << " at its corner; "
                                 << (ended ? "the game " + start_->Poll()->Describe()
                                           : "the game is running");
  x_.MovePointer({kFormPlace.x + kHazard.x, kFormPlace.y + kHazard.y});
  ASSERT_TRUE(Await(
      [&] {
        return x_.Grab(kFormPlace).Count({0, 0, kFormPlace.w, kFormPlace.h}, clRed) > 0;
      },
      kDeadline))
      << "no lost banner";
  x_.MovePointer({kFormPlace.x + kOnCloseMark.x, kFormPlace.y + kOnCloseMark.y});
  x_.LeftButton(XSession::Button::Down);
  x_.LeftButton(XSession::Button::Up);
  const std::optional<ExitStatus> status = start_->WaitForExit(kDeadline);
  ASSERT_TRUE(status) << "the game is still running";
  EXPECT_TRUE(status->Exited() && status->Code() == 0) << status->Describe();
}

TEST_F(LauncherStart, MaximisedFillsTheScreenAndTheLayoutFollowsItsHeight) {
  Start("/max");
  // The form's background at the screen's far corners: the window reaches them.
  // The bottom band follows the new height at the layout's next run (the field's
  // next jump): at the stored height it would end at 444, far above.
  Pixels shot;
  const bool followed = Await(
      [&] {
        shot = x_.Grab(kScreen);
        return shot.At(kScreen.w - 1, kScreen.h - 1) == clAqua &&
               shot.At(kScreen.w - 1, 0) == clAqua && shot.At(300, kScreen.h - 24) == clBlack;
      },
      kStartDeadline);
  ASSERT_TRUE(followed) << "the screen's corners: " << shot.At(kScreen.w - 1, 0) << ", "
                        << shot.At(kScreen.w - 1, kScreen.h - 1)
                        << "; column 300: " << Describe(shot.Column(300, 0, kScreen.h - 1));
  // The top band starts at the screen's corner: the window lies at 0, 0.
  EXPECT_EQ(shot.At(0, 0), clBlack);

  // A movement over the background beside the bands loses; lost, the field no
  // longer covers the top band's close mark.
  x_.MovePointer({kScreen.w - 80, kScreen.h / 2});
  ASSERT_TRUE(Await([&] { return x_.Grab(kScreen).Count(kScreen, clRed) > 0; }, kDeadline))
      << "no lost banner";
  x_.MovePointer(kOnCloseMark);
  x_.LeftButton(XSession::Button::Down);
  x_.LeftButton(XSession::Button::Up);
  const std::optional<ExitStatus> status = start_->WaitForExit(kDeadline);
  ASSERT_TRUE(status) << "the game is still running";
  EXPECT_TRUE(status->Exited() && status->Code() == 0) << status->Describe();
}

// Wine maps a minimised window as its iconic strip (160 x 24, bottom left, a bit
// of the form drawn in it), where Windows keeps it off the screen: the form does
// not show at its place, and the window keeps the iconic size.
TEST_F(LauncherStart, MinimisedRunsWithoutShowingTheForm) {
  Start("/min");
  ASSERT_TRUE(Await([&] { return Game().state == GameWindow::State::Mapped; }, kStartDeadline))
      << "the game's window never came";
  // Absence can only be watched for a while.
  GameWindow game;
  int aqua = 0;
  const bool shown = Await(
      [&] {
        game = Game();
        aqua = x_.Grab(kFormPlace).Count({0, 0, kFormPlace.w, kFormPlace.h}, clAqua);
        return aqua > 0 || game.width >= kFormPlace.w || game.height >= kFormPlace.h;
      },
      milliseconds(2000));
  EXPECT_FALSE(shown) << "the minimised window showed: " << game.width << " x " << game.height
                      << ", " << aqua << " aqua pixels at the form's place";
  EXPECT_FALSE(start_->Poll()) << "the game ended";
}

// The system's close, as a desktop's taskbar or the manager's own close asks it.
TEST_F(LauncherStart, ACloseByTheWindowManagerEndsTheGameWithStatusZero) {
  Start("");
  GameWindow game;
  ASSERT_TRUE(Await(
      [&] {
        game = Game();
        return game.state == GameWindow::State::Mapped;
      },
      kStartDeadline))
      << "the game's window never came";
  CloseByManager(game.id);
  const std::optional<ExitStatus> status = start_->WaitForExit(kDeadline);
  ASSERT_TRUE(status) << "the game is still running";
  EXPECT_TRUE(status->Exited() && status->Code() == 0) << status->Describe();
}

// A GUI program has no console: an error that ends the game before SDL's video
// is up still reaches the player, in a box of the system's own. Here SDL_VIDEODRIVER
// names a driver this SDL lacks (x11, left over from a Linux session).
TEST_F(LauncherStart, AnErrorBeforeTheDisplayOpensShowsInAMessageBox) {
  std::vector<std::string> argv = Words("QUORVEL_WINE_START");
  const char* game = std::getenv("QUORVEL_WINDOWS_GAME");
  ASSERT_FALSE(argv.empty()) << "QUORVEL_WINE_START is not set";
  ASSERT_NE(game, nullptr) << "QUORVEL_WINDOWS_GAME is not set";
  argv.resize(1);
  argv.insert(argv.end(), {"SDL_VIDEODRIVER=x11", game});
  char output[] = "/tmp/quorvel-windows-error-XXXXXX";
  const int fd = mkstemp(output);
  ASSERT_NE(fd, -1);
  close(fd);
  start_.emplace(ChildProcess::Options{.argv = argv,
                                       .environment = Environment(),
                                       .output = ChildProcess::Output::ToFile,
                                       .outputFile = output});
  GameWindow box;
  const bool shown = Await(
      [&] {
        box = Game();
        return box.state == GameWindow::State::Mapped || start_->Poll().has_value();
      },
      kStartDeadline);
  std::stringstream said;
  said << std::ifstream(output).rdbuf();
  std::filesystem::remove(output);
  ASSERT_TRUE(shown && box.state == GameWindow::State::Mapped)
      << "no box came; " << (start_->Poll() ? start_->Poll()->Describe() : "still running")
      << "; it said: " << said.str();
  // A box, not the form's window.
  EXPECT_LT(box.width, kFormPlace.w);
  EXPECT_LT(box.height, kFormPlace.h);
  EXPECT_NE(said.str().find("quorvel: cannot open the display"), std::string::npos) << said.str();
  // It waits for the player; dismissed, the game ends with its failure.
  EXPECT_FALSE(start_->Poll()) << "the game ended with its box still shown";
  CloseByManager(box.id);
  const std::optional<ExitStatus> status = start_->WaitForExit(kDeadline);
  ASSERT_TRUE(status) << "the game is still running";
  EXPECT_TRUE(status->Exited() && status->Code() == 1) << status->Describe();
}

}  // namespace
}  // namespace quorvel::e2e
