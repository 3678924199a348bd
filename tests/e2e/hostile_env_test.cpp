// The real game in environments a desktop program meets on bad days: no display,
// a server that dies, unusable fonts, no home, no /tmp, odd locales, few
// descriptors, closed standard streams, signals, a palette screen, a second
// copy. Each case says how the game ends and the one line it writes, and every
// case checks that it wrote nothing to its home or temporary folder nor to
// fontconfig's shared caches, and left no process behind (this process adopts
// every orphan of the game, so a daemon that detaches is found too).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/bands.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/hostile_env.h"
#include "tests/e2e/hostile_properties.h"
#include "tests/e2e/hostile_x_events.h"
#include "tests/e2e/places.h"
#include "tests/e2e/running_game.h"
#include "tests/e2e/x_session.h"

namespace quorvel::e2e {
namespace {

namespace fs = std::filesystem;

// Where the display comes from.
enum class Screen { Own, Palette, ThirtyBit, Unset, NoServer };
// CommentedOut: the system's fonts named only inside comments, among tens of
// thousands of them, and an empty folder outside; Fifo: the configuration a FIFO.
// BrokenFace: Liberation Sans and Serif, the serif's outlines all zeros;
// CutAfterCache: the two whole when fontconfig made its cache, then the serif cut
// in half.
enum class Fonts {
  System,
  Empty,
  NoRussian,
  OnlyDejaVu,
  CommentedOut,
  Fifo,
  BrokenFace,
  CutAfterCache
};
enum class Home { Fresh, Unset, Missing, ReadOnly };
enum class Temp { Fresh, UnwritableTmpDir, ReadOnlySlashTmp };
enum class Streams { Open, Closed };
// What happens while the game runs; `Fails` when it must not get that far.
// LoseAndIdle waits out the clock's growth, after which no timer is due and the
// loop waits for input without end. Flood: another client floods the field with
// pointer movements at full rate, one onto the background amid them; that one
// loses, the game shows it soon after the flood, holds its memory within
// kFloodMemory and plays on. StalledFlood: the same for kStalledFloodTime, with
// the game stopped for kStall from halfway, the movement onto the background made
// last meanwhile; the X server keeps what the game does not read then, and hands
// it all over at once: the loss shows within kDeadline of the flood's end, and
// once it shows, the game holds no more than kFloodMemory again.
// PropertyStorm: another client rewrites the window's properties thousands of
// times (StormProperties), then the game is played on.
enum class Play { Fails, Lose, LoseAndIdle, LoseGrowRestart, Flood, StalledFlood, PropertyStorm };
enum class End { ByItself, CloseMark, Signal, ServerKilled };
enum class Company { Alone, SecondInstance, SessionBus };
// Where the game waits when the ending signal comes, other than in its loop.
enum class Waits { InTheLoop, ForAStoppedServer, OnAFifo, InTheErrorBox, OnAServerStoppedInPlay };

struct HostileCase {
  std::string name;
  Screen screen = Screen::Own;
  Fonts fonts = Fonts::System;
  Home home = Home::Fresh;
  Temp temp = Temp::Fresh;
  std::vector<std::pair<std::string, std::string>> environment{};
  std::string locale{};  // "language_TERRITORY.CHARMAP", generated for the case, as LANG and LC_ALL
  int descriptorLimit = -1;
  int addressSpaceMiB = 0;  // RLIMIT_AS for the game, when set
  Streams streams = Streams::Open;
  Company company = Company::Alone;
  // What another client on the display sends the game's window once it shows.
  std::optional<XVisit> visit{};
  Waits waits = Waits::InTheLoop;
  Play play = Play::Lose;
  End end = End::Signal;
  int signal = SIGTERM;
  int exitCode = 0;
  // The whole of stderr; "{display}" stands for the display's name, "{scratch}" for
  // the case's own folder.
  std::string line{};
  // Instead, where what fails first varies: the one line of stderr begins so.
  std::string lineStart{};
};

std::ostream& operator<<(std::ostream& out, const HostileCase& c) {
  return out << c.name;
}

// The form's own font, which the bands' captions use, is the first family chosen.
const std::string kNoRussian =
    "quorvel: no font with Russian letters for \"MS Sans Serif\" (tried Microsoft Sans Serif, "
    "Liberation Sans, Arimo, and any fallback)";

// The first text drawn in the serif is the clock's; its first glyph, a digit, is
// empty in both broken serifs.
const std::string kSerifCannotDraw =
    "quorvel: the font {scratch}/fonts/serif.ttf for \"Times New Roman\" cannot draw \"0:00\": "
    "its glyph for U+0030 leaves no ink";

const std::vector<HostileCase> kCases{
    {.name = "NoDisplay",
     .screen = Screen::Unset,
     .play = Play::Fails,
     .end = End::ByItself,
     .exitCode = 1,
     .line = "quorvel: no display to show the window on"},
    {.name = "DisplayWithNoServer",
     .screen = Screen::NoServer,
     .play = Play::Fails,
     .end = End::ByItself,
     .exitCode = 1,
     .line = "quorvel: cannot open the display {display} (x11): x11 not available"},
    {.name = "ServerKilledDuringPlay",
     .end = End::ServerKilled,
     .exitCode = 1,
     .line = "quorvel: lost the connection to the display {display}"},
    {.name = "NoFonts",
     .fonts = Fonts::Empty,
     .play = Play::Fails,
     .end = End::ByItself,
     .exitCode = 1,
     .line = kNoRussian},
    {.name = "FontsWithoutRussian",
     .fonts = Fonts::NoRussian,
     .play = Play::Fails,
     .end = End::ByItself,
     .exitCode = 1,
     .line = kNoRussian},
    // Neither family nor a metric-compatible one: DejaVu Serif and Sans stand in.
    {.name = "OnlyDejaVu",
     .fonts = Fonts::OnlyDejaVu,
     .play = Play::LoseGrowRestart,
     .end = End::CloseMark},
    // Found before any window shows: every text of the form is drawn once at start.
    {.name = "BrokenFace",
     .fonts = Fonts::BrokenFace,
     .play = Play::Fails,
     .end = End::ByItself,
     .exitCode = 1,
     .line = kSerifCannotDraw},
    {.name = "FontCutAfterCache",
     .fonts = Fonts::CutAfterCache,
     .play = Play::Fails,
     .end = End::ByItself,
     .exitCode = 1,
     .line = kSerifCannotDraw},
    {.name = "FontFoldersCommentedOut",
     .fonts = Fonts::CommentedOut,
     .play = Play::Fails,
     .end = End::ByItself,
     .exitCode = 1,
     .line = kNoRussian},
    // Read, these would never end, or wait for a writer for ever.
    {.name = "FontConfigurationDevZero",
     .environment = {{"FONTCONFIG_FILE", "/dev/zero"}},
     .play = Play::Fails,
     .end = End::ByItself,
     .exitCode = 1,
     .line = "quorvel: the font configuration /dev/zero is a device, not a file"},
    {.name = "FontConfigurationDevUrandom",
     .environment = {{"FONTCONFIG_FILE", "/dev/urandom"}},
     .play = Play::Fails,
     .end = End::ByItself,
     .exitCode = 1,
     .line = "quorvel: the font configuration /dev/urandom is a device, not a file"},
    {.name = "FontConfigurationFifo",
     .fonts = Fonts::Fifo,
     .play = Play::Fails,
     .end = End::ByItself,
     .exitCode = 1,
     .line = "quorvel: the font configuration {scratch}/fonts.conf is a FIFO, not a file"},
    {.name = "HomeUnset", .home = Home::Unset},
    {.name = "HomeMissing", .home = Home::Missing},
    {.name = "HomeReadOnly", .home = Home::ReadOnly},
    {.name = "TmpDirUnwritable", .temp = Temp::UnwritableTmpDir},
    {.name = "SlashTmpReadOnly", .temp = Temp::ReadOnlySlashTmp},
    {.name = "LangC", .environment = {{"LANG", "C"}, {"LC_ALL", "C"}}},
    // An 8-bit locale the machine does not have ready: made for the case with localedef.
    {.name = "LangKoi8r", .locale = "ru_RU.KOI8-R"},
    // The clock takes a new font size at every step it grows through.
    {.name = "SixteenDescriptors",
     .descriptorLimit = 16,
     .play = Play::LoseGrowRestart,
     .end = End::CloseMark},
    // Too few for the display connection, SDL's second one and a file at once.
    {.name = "FourDescriptors",
     .descriptorLimit = 4,
     .play = Play::Fails,
     .end = End::ByItself,
     .exitCode = 1,
     .line = "quorvel: too few file descriptors: 1 free under a limit of 4, the game needs 3"},
    {.name = "FiveDescriptors",
     .descriptorLimit = 5,
     .play = Play::Fails,
     .end = End::ByItself,
     .exitCode = 1,
     .line = "quorvel: too few file descriptors: 0 free under a limit of 5, the game needs 3"},
    // Whatever fails first (a thread, a font, the window's surface), the line says why.
    {.name = "ThirtyMebibytesOfAddressSpace",
     .addressSpaceMiB = 30,
     .play = Play::Fails,
     .end = End::ByItself,
     .exitCode = 1,
     .lineStart = "quorvel: out of memory (the address space is limited to 30 MiB)"},
    {.name = "StandardStreamsClosed", .streams = Streams::Closed},
    {.name = "Sigterm", .signal = SIGTERM},
    {.name = "Sigint", .signal = SIGINT},
    {.name = "Sighup", .signal = SIGHUP},
    {.name = "SighupWhileIdle", .play = Play::LoseAndIdle, .signal = SIGHUP},
    // The loop does not turn: the signal still ends the game, with status 0.
    {.name = "SigtermWhileTheServerDoesNotAnswer",
     .waits = Waits::ForAStoppedServer,
     .play = Play::Fails},
    {.name = "SigintWhileTheUsersFontConfigurationIsAFifo",
     .waits = Waits::OnAFifo,
     .play = Play::Fails,
     .signal = SIGINT},
    {.name = "SighupWhileTheErrorBoxShows",
     .fonts = Fonts::Empty,
     .waits = Waits::InTheErrorBox,
     .play = Play::Fails,
     .signal = SIGHUP,
     .line = kNoRussian},
    {.name = "SigtermWhileTheServerIsStoppedInPlay", .waits = Waits::OnAServerStoppedInPlay},
    {.name = "PaletteScreen",
     .screen = Screen::Palette,
     .play = Play::Fails,
     .end = End::ByItself,
     .exitCode = 1,
     .line = "quorvel: the display has 8-bit colour; the game needs true colour (16-bit or more)"},
    // True colour, but in a layout SDL 2 has no window surface for.
    {.name = "ThirtyBitScreen",
     .screen = Screen::ThirtyBit,
     .play = Play::Fails,
     .end = End::ByItself,
     .exitCode = 1,
     .line = "quorvel: the display has 30-bit colour, which SDL cannot draw on; the game needs "
             "16-, 24- or 32-bit colour"},
    // Xlib, SDL and the game each keep what they have not handled yet: at full
    // XTest rate the game once held hundreds of MB and answered minutes late.
    {.name = "PointerFlood", .play = Play::Flood, .end = End::CloseMark},
    // More than SDL's queue holds at once then: it would drop the rest.
    {.name = "PointerFloodWhileStalled", .play = Play::StalledFlood, .end = End::CloseMark},
    // Each property in any type, format and length: what SDL reads of them must
    // not take the game down.
    {.name = "PropertyStorm", .play = Play::PropertyStorm, .end = End::CloseMark},
    {.name = "TwoInstances", .company = Company::SecondInstance},
    // The mend for a missing bus must not hide one that is there.
    {.name = "SessionBusPresent", .company = Company::SessionBus},
    // Addresses with which libdbus would start a bus of its own.
    {.name = "SessionBusAddressEmpty", .environment = {{"DBUS_SESSION_BUS_ADDRESS", ""}}},
    {.name = "SessionBusAutolaunch", .environment = {{"DBUS_SESSION_BUS_ADDRESS", "autolaunch:"}}},
    {.name = "SessionBusGoneThenAutolaunch",
     .environment = {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus;autolaunch:"}}},
    // Another client's drag whose source is gone, or goes, before the game can
    // ask it anything: the game takes no drops and plays on.
    {.name = "DragFromMissingSource", .visit = XVisit::DragFromMissingSource},
    {.name = "DragFromDyingSource", .visit = XVisit::DragFromDyingSource},
    // Made-up events, which any client may send: the window stays where it is,
    // at its size, and only a real destruction would end the game.
    {.name = "FakeConfigureNotify", .visit = XVisit::FakeConfigures},
    {.name = "FakeCoreEvents", .visit = XVisit::FakeCoreEvents},
    {.name = "FakeDestroyNotify", .visit = XVisit::FakeDestroy},
};

constexpr Point kOnField{40, 146};  // rows 140..152 are the field in every layout
constexpr Rect kClockArea{0, 0, 430, kLostPosition};
// The height of the clock's ink once grown to 72 points, with room for any font.
constexpr int kGrownInkHeight = 50;
constexpr milliseconds kGrowthTime{3200};
// Past the growth timer's last tick, which stops it: well over one 200 ms period.
constexpr milliseconds kUntilIdle{1000};
constexpr milliseconds kFloodTime{6000};
// Long enough that what the server keeps (over a million movements at full rate)
// is far more than SDL's queue holds and takes the game seconds to judge.
constexpr milliseconds kStalledFloodTime{12000};
constexpr milliseconds kStall{5000};
constexpr unsigned kStormSeed = 30;
constexpr int kStormChanges = 5000;
// The game holds about 20 MB playing; a flood it cannot keep up with grows it by
// tens of MB a second.
constexpr long kFloodMemoryKiB = 200 * 1024;
// A sanitized game runs several times slower than the server floods it: what
// piles up then is the sanitizers' measure, not the game's.
#ifdef QUORVEL_SANITIZED_GAME
constexpr bool kFloodMemoryJudged = false;
#else
constexpr bool kFloodMemoryJudged = true;
#endif
const char* const kDbusLaunch = "/usr/bin/dbus-launch";
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu";
const char* const kLiberation = "/usr/share/fonts/truetype/liberation";
const char* const kFontWithoutRussian = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf";

// The system's fonts commented out in every way XML allows, among 40 000 comments
// (under a megabyte, the size the game reads itself), and `dir` the only folder.
std::string CommentedOutFonts(const std::string& dir, const std::string& cache) {
  std::string xml = "<?xml version=\"1.0\"?>\n<fontconfig>\n";
  for (int i = 0; i < 40000; ++i)
    xml += "<!-- a comment -->\n";
  xml +=
      "<!-- <dir>/usr/share/fonts</dir> --><!--<dir>/usr/share/fonts</dir>-->\n"
      "<!-- <!- <dir>/usr/share/fonts</dir> -->\n"
      "<![CDATA[<dir>/usr/share/fonts</dir>]]>\n"
      "<dir>" +
      dir + "</dir>\n<cachedir>" + cache + "</cachedir>\n</fontconfig>\n";
  return xml;
}

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  if (const std::size_t at = text.find(what); at != std::string::npos)
    text.replace(at, what.size(), with);
  return text;
}

class HostileEnvironment : public ::testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override {
    char base[] = "/tmp/quorvel-hostile-XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    scratch_ = base;
    home_ = scratch_ / "home";
    temp_ = scratch_ / "tmp";
    runtime_ = scratch_ / "runtime";
    fs::create_directory(home_);
    fs::create_directory(temp_);
    fs::create_directory(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all);
  }

  void TearDown() override {
    // Ended and, when adopted, reaped: a zombie of this process would show in the next case.
    for (const auto& [pid, command] : Strays(gamePid_, known_)) {
      kill(pid, SIGKILL);
      if (StatOf(pid) && StatOf(pid)->ppid == getpid())
        waitpid(pid, nullptr, 0);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }

  std::vector<std::string> Environment(const HostileCase& c, const std::string& display) {
    std::vector<std::string> environment{"PATH=/usr/local/bin:/usr/bin:/bin"};
    if (!display.empty())
      environment.push_back("DISPLAY=" + display);
    switch (c.home) {
      case Home::Fresh:
      case Home::ReadOnly:
        environment.push_back("HOME=" + home_.string());
        break;
      case Home::Missing:
        environment.push_back("HOME=" + (home_ / "missing").string());
        break;
      case Home::Unset:
        break;
    }
    environment.push_back("TMPDIR=" + temp_.string());
    // The user's own font configuration, which fontconfig opens after the main file.
    if (c.waits == Waits::OnAFifo) {
      const fs::path config = scratch_ / "config";
      fs::create_directories(config / "fontconfig");
      EXPECT_EQ(mkfifo((config / "fontconfig" / "fonts.conf").c_str(), 0600), 0);
      environment.push_back("XDG_CONFIG_HOME=" + config.string());
    }
    // Where a bus started for the game would put its sockets.
    environment.push_back("XDG_RUNTIME_DIR=" + runtime_.string());
    if (c.fonts != Fonts::System) {
      const fs::path fonts = scratch_ / "fonts";
      fs::create_directory(fonts);
      std::string dir = fonts.string();
      if (c.fonts == Fonts::NoRussian)
        fs::create_symlink(kFontWithoutRussian, fonts / "math.ttf");
      if (c.fonts == Fonts::OnlyDejaVu)
        dir = kDejaVu;
      if (c.fonts == Fonts::BrokenFace || c.fonts == Fonts::CutAfterCache)
        BrokenSerif(c.fonts, fonts);
      if (c.fonts == Fonts::Fifo)
        EXPECT_EQ(mkfifo((scratch_ / "fonts.conf").c_str(), 0600), 0);
      else if (c.fonts == Fonts::CommentedOut)
        WriteFile(scratch_ / "fonts.conf", CommentedOutFonts(dir, (scratch_ / "cache").string()));
      else
        WriteFile(scratch_ / "fonts.conf", FontsConf(dir, (scratch_ / "cache").string()));
      environment.push_back("FONTCONFIG_FILE=" + (scratch_ / "fonts.conf").string());
    }
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name))
        environment.push_back(std::string(name) + "=" + value);
    }
    if (!c.locale.empty()) {
      const fs::path locales = scratch_ / "locales";
      fs::create_directory(locales);
      const std::size_t dot = c.locale.find('.');
      ChildProcess localedef(
          ChildProcess::Options{.argv = {"/usr/bin/localedef", "-i", c.locale.substr(0, dot), "-f",
                                         c.locale.substr(dot + 1), (locales / c.locale).string()},
                                .environment = {"PATH=/usr/bin:/bin"},
                                .output = ChildProcess::Output::Discard});
      const std::optional<ExitStatus> made = localedef.WaitForExit(kExitDeadline);
      EXPECT_TRUE(made && made->Exited() && made->Code() == 0) << "localedef " << c.locale;
      environment.push_back("LOCPATH=" + locales.string());
      environment.push_back("LANG=" + c.locale);
      environment.push_back("LC_ALL=" + c.locale);
    }
    for (const auto& [name, value] : c.environment)
      environment = EnvironmentWith(std::move(environment), name, value);
    return environment;
  }

  std::vector<std::string> Command(const HostileCase& c) {
    std::vector<std::string> dirs;
    if (c.home == Home::ReadOnly)
      dirs.push_back(home_.string());
    if (c.temp == Temp::UnwritableTmpDir)
      dirs.push_back(temp_.string());
    if (c.temp == Temp::ReadOnlySlashTmp)
      dirs.push_back("/tmp");
    std::vector<std::string> game{QUORVEL_GAME};
    // prlimit sets the limit and becomes the game.
    if (c.addressSpaceMiB > 0)
      game = {"/usr/bin/prlimit", "--as=" + std::to_string(c.addressSpaceMiB << 20), QUORVEL_GAME};
    if (dirs.empty())
      return game;
    return ReadOnlyMounts(dirs, game);
  }
  bool NeedsMounts(const HostileCase& c) const {
    return c.home == Home::ReadOnly || c.temp == Temp::UnwritableTmpDir ||
           c.temp == Temp::ReadOnlySlashTmp;
  }

  // Liberation Sans and a serif in `fonts` that fontconfig takes for Liberation
  // Serif, with Russian, but that cannot draw.
  void BrokenSerif(Fonts fonts, const fs::path& dir) {
    fs::copy_file(fs::path(kLiberation) / "LiberationSans-Regular.ttf", dir / "sans.ttf");
    const fs::path serif = dir / "serif.ttf";
    fs::copy_file(fs::path(kLiberation) / "LiberationSerif-Regular.ttf", serif);
    if (fonts == Fonts::BrokenFace) {
      ZeroTable(serif, "glyf");
      return;
    }
    // fontconfig trusts its cache while the folder is unchanged; a file cut in place
    // leaves the folder as it was.
    const fs::path conf = scratch_ / "fonts.conf";
    WriteFile(conf, FontsConf(dir.string(), (scratch_ / "cache").string()));
    ChildProcess cache(ChildProcess::Options{
        .argv = {"/usr/bin/fc-cache", dir.string()},
        .environment = {"PATH=/usr/bin:/bin", "FONTCONFIG_FILE=" + conf.string()},
        .output = ChildProcess::Output::Discard});
    const std::optional<ExitStatus> made = cache.WaitForExit(kExitDeadline);
    EXPECT_TRUE(made && made->Exited() && made->Code() == 0) << "fc-cache";
    fs::resize_file(serif, fs::file_size(serif) / 2);
  }

  // Starts a bus of the test's own and gives its address.
  std::string StartSessionBus() {
    const std::string address = "unix:path=" + (scratch_ / "bus").string();
    bus_.emplace(ChildProcess::Options{
        .argv = {"/usr/bin/dbus-daemon", "--session", "--nofork", "--address=" + address},
        .environment = {"PATH=/usr/bin:/bin"},
        .output = ChildProcess::Output::Discard});
    known_.insert(bus_->Pid());
    for (int i = 0; i < 500 && !fs::exists(scratch_ / "bus"); ++i)
      std::this_thread::sleep_for(milliseconds{10});
    return address;
  }

  // The pids of the bus's connections, asked with dbus-send.
  std::set<pid_t> BusClients(const std::string& address) {
    const auto ask = [&](std::vector<std::string> arguments) {
      std::vector<std::string> argv{"/usr/bin/dbus-send", "--bus=" + address, "--print-reply",
                                    "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus"};
      argv.insert(argv.end(), arguments.begin(), arguments.end());
      const fs::path out = scratch_ / "reply";
      ChildProcess send(ChildProcess::Options{
          .argv = argv, .environment = {"PATH=/usr/bin:/bin"}, .stdoutPath = out.string()});
      send.WaitForExit(kDeadline);
      return ReadFile(out);
    };
    std::set<pid_t> pids;
    std::istringstream names(ask({"org.freedesktop.DBus.ListNames"}));
    for (std::string word; names >> word;) {
      if (!word.starts_with("\":"))
        continue;
      const std::string name = word.substr(1, word.size() - 2);
      std::istringstream reply(
          ask({"org.freedesktop.DBus.GetConnectionUnixProcessID", "string:" + name}));
      for (std::string token; reply >> token;) {
        if (token == "uint32" && reply >> token)
          pids.insert(std::stoi(token));
      }
    }
    return pids;
  }

  fs::path scratch_;
  fs::path home_;
  fs::path temp_;
  fs::path runtime_;
  pid_t gamePid_ = 0;
  std::set<pid_t> known_;
  std::optional<ChildProcess> bus_;
};

Awaited AwaitClient(XSession& x, ChildProcess& game,
                    const std::function<bool(const Pixels&)>& accept, milliseconds deadline) {
  const SteadyClock::time_point until = SteadyClock::now() + deadline;
  Awaited awaited;
  for (;;) {
    awaited.shot = x.Grab(kClientArea);
    awaited.at = SteadyClock::now();
    awaited.met = accept(awaited.shot);
    if (awaited.met || awaited.at >= until || game.Poll())
      return awaited;
    std::this_thread::sleep_for(milliseconds{10});
  }
}

void Click(XSession& x, Point client) {
  x.MovePointer(OnScreen(client));
  x.LeftButton(XSession::Button::Down);
  x.LeftButton(XSession::Button::Up);
}

// How the game stands and what it wrote, for a failure message.
std::string Outcome(ChildProcess& game, const fs::path& errors) {
  const std::optional<ExitStatus> status = game.Poll();
  return (status ? status->Describe() : std::string("running")) + "; stderr: " + ReadFile(errors);
}

// Whether the process catches `signal` or holds it blocked (/proc's SigCgt, SigBlk).
bool TakesSignal(pid_t pid, int signal) {
  std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
  const unsigned long long bit = 1ULL << (signal - 1);
  bool takes = false;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigCgt:") || line.starts_with("SigBlk:"))
      takes = takes || (std::stoull(line.substr(7), nullptr, 16) & bit) != 0;
  }
  return takes;
}

// Whether the main thread of `pid` sleeps in one system call: the same call, with
// the same arguments and stack, seen twice 50 ms apart.
bool Blocked(pid_t pid) {
  const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
  const auto sleeping = [&] { return ReadFile(task + "/stat").find(") S ") != std::string::npos; };
  const std::string call = ReadFile(task + "/syscall");
  if (!sleeping() || call.empty() || call.starts_with("running"))
    return false;
  std::this_thread::sleep_for(milliseconds{50});
  return sleeping() && ReadFile(task + "/syscall") == call;
}

// How many of the top-level windows titled "Quorvel" are mapped now.
int ShownGameWindows(XSession& x) {
  const DisplayHandle display(XOpenDisplay(x.DisplayName().c_str()));
  if (!display)
    return 0;
  int shown = 0;
  for (const Window window : x.TopLevelsTitled("Quorvel")) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display.get(), window, &attributes) != 0 &&
        attributes.map_state == IsViewable)
      ++shown;
  }
  return shown;
}

bool Playing(const Pixels& shot) {
  return PlayPosition(shot).has_value();
}

TEST_P(HostileEnvironment, EndsAsExpectedAndLeavesNothingBehind) {
  const HostileCase& c = GetParam();
  ASSERT_TRUE(fs::exists(kDbusLaunch))
      << "dbus-launch (dbus-x11) must be installed for the session-bus check to mean anything";
  if ((c.home == Home::ReadOnly || c.temp != Temp::Fresh) && geteuid() != 0)
    GTEST_SKIP() << "read-only folders need a mount namespace, which needs root";
#ifdef QUORVEL_SANITIZED_GAME
  if (c.addressSpaceMiB > 0)
    GTEST_SKIP() << "a sanitizer reserves terabytes of address space at start";
  // UBSan tests whether memory is readable through a pipe of its own, which
  // needs two free descriptors; limits of four and five leave fewer.
  if (c.descriptorLimit >= 0 && c.descriptorLimit < 6)
    GTEST_SKIP() << "the sanitizers need two descriptors of their own";
#endif

  std::optional<XSession> x;
  std::string display;
  if (c.screen == Screen::Own || c.screen == Screen::Palette || c.screen == Screen::ThirtyBit) {
    const int depth = c.screen == Screen::Palette ? 8 : c.screen == Screen::ThirtyBit ? 30 : 24;
    x.emplace(XSession::Options{.depth = depth});
    display = x->DisplayName();
    known_.insert(x->ServerPid());
    x->MovePointer({20, 20});
  } else if (c.screen == Screen::NoServer) {
    display = ":9999";  // beyond the numbers Xvfb picks for the other tests
    ASSERT_FALSE(fs::exists("/tmp/.X11-unix/X9999")) << "a server runs on " << display;
  }
  std::vector<std::string> environment = Environment(c, display);
  std::string busAddress;
  if (c.company == Company::SessionBus) {
    busAddress = StartSessionBus();
    environment = EnvironmentWith(std::move(environment), "DBUS_SESSION_BUS_ADDRESS", busAddress);
  }
  const fs::path errors = scratch_ / "stderr";
  const auto start = [&](const fs::path& stderrPath) {
    return ChildProcess::Options{
        .argv = Command(c),
        .environment = environment,
        .stderrPath = c.streams == Streams::Open ? stderrPath.string() : std::string(),
        .ownSession = true,
        .descriptorLimit = c.descriptorLimit,
        .closeStandardStreams = c.streams == Streams::Closed};
  };
  // A machine that cannot make folders read-only says so, not that the game failed.
  if (NeedsMounts(c)) {
    if (const std::optional<std::string> missing = ReadOnlyMountsUnavailable(scratch_))
      FAIL() << *missing;
  }
  // A stopped server takes connections and answers nothing.
  bool serverStopped = false;
  const auto stopServer = [&] {
    serverStopped = kill(x->ServerPid(), SIGSTOP) == 0;
    ASSERT_TRUE(serverStopped);
  };
  if (c.waits == Waits::ForAStoppedServer)
    stopServer();
  // From here on, orphans of the game come to this process, where Strays finds them.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  ChildProcess game(start(errors));
  gamePid_ = game.Pid();
  std::optional<ChildProcess> second;
  std::optional<SteadyClock::time_point> signalled;

  if (c.play == Play::Fails && c.end == End::Signal) {
    // Until the game handles the signal (or, as before, holds it back) and then
    // waits where the case says: a signal before that would end it as any program.
    const auto until = SteadyClock::now() + kExitDeadline;
    const bool blocks = c.waits == Waits::ForAStoppedServer || c.waits == Waits::OnAFifo;
    while (!TakesSignal(game.Pid(), c.signal) || (blocks && !Blocked(game.Pid())) ||
           (c.waits == Waits::InTheErrorBox && x->CountWindowsTitled("Quorvel") == 0)) {
      ASSERT_FALSE(game.Poll()) << "ended before the signal; " << Outcome(game, errors);
      ASSERT_LT(SteadyClock::now(), until) << "never waited as the case says";
      std::this_thread::sleep_for(milliseconds{10});
    }
    signalled = SteadyClock::now();
    game.Signal(c.signal);
  }

  if (c.play != Play::Fails) {
    ASSERT_TRUE(AwaitClient(*x, game, Shown, kStartDeadline).met)
        << "the window never showed; stderr: " << ReadFile(errors);
    if (c.streams == Streams::Closed) {
      for (int fd = 0; fd <= 2; ++fd) {
        EXPECT_EQ(
            fs::read_symlink("/proc/" + std::to_string(game.Pid()) + "/fd/" + std::to_string(fd)),
            "/dev/null")
            << "fd " << fd;
      }
    }
    if (c.company == Company::SecondInstance) {
      second.emplace(start(scratch_ / "stderr2"));
      // Until the second game's window shows beside the first: anything that
      // would turn a second instance away comes before that.
      const auto until = SteadyClock::now() + kStartDeadline;
      while (ShownGameWindows(*x) < 2 && !second->Poll() && !game.Poll() &&
             SteadyClock::now() < until)
        std::this_thread::sleep_for(milliseconds{10});
      EXPECT_EQ(ShownGameWindows(*x), 2) << "the second instance's window never showed; stderr: "
                                         << ReadFile(scratch_ / "stderr2");
      EXPECT_FALSE(second->Poll())
          << "the second instance ended: " << ReadFile(scratch_ / "stderr2");
      EXPECT_FALSE(game.Poll()) << "the first instance ended beside the second";
    }
    if (c.company == Company::SessionBus) {
      EXPECT_TRUE(BusClients(busAddress).contains(game.Pid()))
          << "the game did not connect to the session bus it was given";
    }
    if (c.play == Play::Flood || c.play == Play::StalledFlood) {
      const bool stalled = c.play == Play::StalledFlood;
      // Rows of the field in every layout, far enough apart to be movements.
      const milliseconds length = stalled ? kStalledFloodTime : kFloodTime;
      const Flood flood =
          FloodPointer(x->DisplayName(), length, OnScreen({100, 146}), OnScreen({500, 147}),
                       OnScreen(kHazard), stalled ? game.Pid() : 0, kStall);
      // Generous: on a busy machine the game takes seconds to judge what a stall
      // left.
      const Awaited lost = AwaitClient(*x, game, ShowsLostLayout, kDeadline);
      EXPECT_TRUE(lost.met) << "the movement amid the flood did not lose; "
                            << Outcome(game, errors);
      const long peak = PeakResidentKiB(game.Pid());
      // What is left once the loss shows: the whole backlog has been judged by then.
      const long resident = ResidentKiB(game.Pid());
      // Told, not judged: the time is the machine's as much as the game's.
      std::cout << flood.movements << " movements in " << length.count() << " ms; the loss showed "
                << std::chrono::duration_cast<milliseconds>(lost.at - flood.ended).count()
                << " ms after the flood's end, at most; " << peak << " KiB resident at most, "
                << resident << " KiB then\n";
      EXPECT_GT(peak, 0) << "no peak memory of the game to read";
      EXPECT_GT(resident, 0) << "no memory of the game to read";
      if (kFloodMemoryJudged) {
        // What piled up in the server during a stall comes all at once, and the
        // window system's libraries queue it whole: the peak is the stall's
        // measure, not the game's, but the memory must come back.
        if (!stalled) {
          EXPECT_LT(peak, kFloodMemoryKiB) << "KiB resident at most under the flood";
        }
        EXPECT_LT(resident, kFloodMemoryKiB) << "KiB resident once the flood was judged";
      }
      Click(*x, kOnField);
      EXPECT_TRUE(AwaitClient(*x, game, Playing, kDeadline).met) << "no restart after the flood";
    }
    if (c.play == Play::PropertyStorm) {
      // Found by its title before the storm, which rewrites that too.
      const std::vector<Window> windows = x->TopLevelsTitled("Quorvel");
      ASSERT_EQ(windows.size(), 1u) << "the game's window is not the one titled so";
      const PropertyStorm storm =
          StormProperties(x->DisplayName(), windows[0], kStormSeed, kStormChanges);
      std::cout << storm.changes << " property changes, " << storm.bytes << " bytes, "
                << storm.errors << " errors\n";
      EXPECT_EQ(storm.errors, 0) << "the storm did not reach the window as meant; "
                                 << Outcome(game, errors);
    }
    if (c.visit) {
      const std::vector<Window> windows = x->TopLevelsTitled("Quorvel");
      ASSERT_EQ(windows.size(), 1u) << "the game's windows";
      VisitWindow(display, windows[0], *c.visit);
      // A loss and a restart, each handled after the visit, which came first: the
      // window's place is then what the game made of it.
      x->MovePointer(OnScreen(kHazard));
      ASSERT_TRUE(AwaitClient(*x, game, ShowsLostLayout, kDeadline).met)
          << "no loss after the visit; " << Outcome(game, errors);
      Click(*x, kOnField);
      ASSERT_TRUE(AwaitClient(*x, game, Playing, kDeadline).met)
          << "no restart after the visit; " << Outcome(game, errors);
      EXPECT_EQ(PlaceOnScreen(display, windows[0]).value_or(Rect{}), kClientArea)
          << "the window's place and size on the screen";
      EXPECT_FALSE(OffersDrops(display, windows[0])) << "the window offers to take drops";
    }
    x->MovePointer(OnScreen(kHazard));
    EXPECT_TRUE(AwaitClient(*x, game, ShowsLostLayout, kDeadline).met)
        << "no loss; " << Outcome(game, errors);
    if (c.play == Play::LoseAndIdle || c.play == Play::LoseGrowRestart) {
      const Awaited grown = AwaitClient(
          *x, game,
          [](const Pixels& shot) {
            const std::optional<Rect> ink = shot.InkBox(kClockArea, clBlack);
            return ShowsLostLayout(shot) && ink && ink->h >= kGrownInkHeight;
          },
          kDeadline + kGrowthTime);
      EXPECT_TRUE(grown.met) << "the clock did not grow: "
                             << grown.shot.InkBox(kClockArea, clBlack).value_or(Rect{}) << "; "
                             << Outcome(game, errors);
    }
    if (c.play == Play::LoseAndIdle)
      std::this_thread::sleep_for(kUntilIdle);
    if (c.play == Play::LoseGrowRestart) {
      Click(*x, kOnField);
      EXPECT_TRUE(AwaitClient(*x, game, Playing, kDeadline).met) << "no restart";
    }
    if (c.waits == Waits::OnAServerStoppedInPlay)
      stopServer();
    signalled = SteadyClock::now();
    switch (c.end) {
      case End::CloseMark:
        Click(*x, kOnCloseMark);
        break;
      case End::Signal:
        game.Signal(c.signal);
        if (second)
          second->Signal(c.signal);
        break;
      case End::ServerKilled:
        x->KillServer();
        break;
      case End::ByItself:
        break;
    }
  }

  // An error that ends the game also shows in a box, as for a player started from a
  // launcher (stderr is no terminal here); it is dismissed as a player would.
  std::optional<ExitStatus> status = game.WaitForExit(milliseconds{0});
  bool shownBeforeTheError = false;
  for (const auto until = std::chrono::steady_clock::now() + kExitDeadline;
       !status && std::chrono::steady_clock::now() < until;) {
    // A start that fails tells why before its window shows, the box included (a
    // palette screen cannot be read as true colour; it fails before any window).
    if (x && c.play == Play::Fails && c.screen == Screen::Own && !serverStopped)
      shownBeforeTheError = shownBeforeTheError || Shown(x->Grab(kClientArea));
    if (x && c.exitCode != 0 && c.end != End::ServerKilled)
      x->CloseWindowsTitled("Quorvel");
    status = game.WaitForExit(milliseconds{100});
  }
  if (serverStopped)
    kill(x->ServerPid(), SIGCONT);
  ASSERT_TRUE(status.has_value()) << "still running; stderr: " << ReadFile(errors);
  if (signalled && c.end == End::Signal) {
    // Told, not judged: the time is the machine's as much as the game's.
    std::cout << "ended "
              << std::chrono::duration_cast<milliseconds>(SteadyClock::now() - *signalled).count()
              << " ms after the signal, at most\n";
  }
  EXPECT_FALSE(shownBeforeTheError) << "the window showed; stderr: " << ReadFile(errors);
  EXPECT_TRUE(status->Exited() && status->Code() == c.exitCode)
      << status->Describe() << "; stderr: " << ReadFile(errors);
  const std::string expected =
      c.line.empty()
          ? ""
          : Replace(Replace(c.line, "{display}", display), "{scratch}", scratch_.string()) + "\n";
  if (c.streams == Streams::Open && c.lineStart.empty()) {
    EXPECT_EQ(ReadFile(errors), expected);
  }
  if (!c.lineStart.empty()) {
    const std::string written = ReadFile(errors);
    EXPECT_TRUE(written.starts_with(c.lineStart) && written.find('\n') == written.size() - 1)
        << "stderr: " << written;
  }
  if (second) {
    const std::optional<ExitStatus> other = second->WaitForExit(kExitDeadline);
    EXPECT_TRUE(other && other->Exited() && other->Code() == 0)
        << "second instance: " << (other ? other->Describe() : "still running");
    EXPECT_EQ(ReadFile(scratch_ / "stderr2"), "");
  }

  EXPECT_TRUE(fs::is_empty(temp_)) << "written:" << Listing(temp_);
  if (c.home == Home::Missing) {
    EXPECT_FALSE(fs::exists(home_ / "missing")) << "made the missing home:" << Listing(home_);
  }
  EXPECT_TRUE(fs::is_empty(home_)) << "written:" << Listing(home_);
  EXPECT_TRUE(fs::is_empty(runtime_)) << "written:" << Listing(runtime_);
  EXPECT_EQ(SharedFontCachesNaming(scratch_), "")
      << "font caches written outside the case's folder";
  // A moment for anything the game started to show itself as an orphan.
  std::this_thread::sleep_for(milliseconds{200});
  std::string strays;
  for (const auto& [pid, command] : Strays(game.Pid(), known_))
    strays += " " + std::to_string(pid) + " " + command;
  EXPECT_EQ(strays, "") << "left behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileEnvironment, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace quorvel::e2e
