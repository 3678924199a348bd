/*
 * Runs a nested weston for a test and locates the game's picture in what it shows. A GameWeston
 * owns a temporary runtime directory, and its Start writes the config there, launches the
 * compositor and blocks until the socket file appears in that directory. The game then gets an
 * environment pointing at the same directory and socket, so Start has to come before a game that
 * connects. FindClient works apart from this, on a grabbed image.
 */
#include "tests/e2e/weston.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "tests/e2e/bands.h"
#include "tests/e2e/deadlines.h"

namespace quorvel::e2e {

RuntimeDirectory::RuntimeDirectory() {
  std::string path = (std::filesystem::temp_directory_path() / "quorvel-wayland-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so it needs a mutable string, and path_
  // is set only once the directory exists.
  if (mkdtemp(path.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path_ = path;
}

RuntimeDirectory::~RuntimeDirectory() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

ChildProcess::Options NestedWeston(const XSession& x, const RuntimeDirectory& runtime,
                                   const std::string& socket, std::vector<std::string> arguments) {
  std::vector<std::string> environment =
      EnvironmentWith(CurrentEnvironment(), "DISPLAY", x.DisplayName());
  environment = EnvironmentWith(std::move(environment), "XDG_RUNTIME_DIR", runtime.Path().string());
  std::vector<std::string> argv{WESTON_PROGRAM, "--backend=x11-backend.so", "--use-pixman",
                                "--idle-time=0", "--socket=" + socket};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return {.argv = std::move(argv),
          .environment = std::move(environment),
          .output = ChildProcess::Output::Discard};
}

void AwaitWeston(ChildProcess& weston, const RuntimeDirectory& runtime, const std::string& socket) {
  const auto until = std::chrono::steady_clock::now() + kStartDeadline;
  // The socket's file is the sign of readiness; it is looked for before the other two checks, so a
  // weston that is already listening passes at once.
  while (!std::filesystem::exists(runtime.Path() / socket)) {
    if (weston.Poll())
      throw std::runtime_error("weston ended before it listened on " + socket);
    if (std::chrono::steady_clock::now() > until)
      throw std::runtime_error("weston did not listen on " + socket + " in time");
    std::this_thread::sleep_for(std::chrono::milliseconds{20});
  }
}

std::vector<std::string> WestonGameEnvironment(const RuntimeDirectory& runtime,
                                               const std::string& socket) {
  std::vector<std::string> environment = CurrentEnvironment();
  for (const char* name : {"DISPLAY", "SDL_VIDEODRIVER", "SWAYSOCK", "XDG_CURRENT_DESKTOP"})
    environment = EnvironmentWithout(std::move(environment), name);
  environment = EnvironmentWith(std::move(environment), "XDG_RUNTIME_DIR", runtime.Path().string());
  environment = EnvironmentWith(std::move(environment), "WAYLAND_DISPLAY", socket);
  // Appended rather than replaced, so options already set stay in force and the later detect_leaks
  // wins.
  if (const char* lsan = std::getenv("LSAN_OPTIONS"))
    environment = EnvironmentWith(std::move(environment), "LSAN_OPTIONS",
                                  std::string(lsan) + ":detect_leaks=0");
  return environment;
}

// The paths are built from runtime_ and socket_, so those two must stay declared first. The log
// lies in the parent directory and thus outlives the runtime directory.
GameWeston::GameWeston(const std::string& name)
    : socket_("quorvel-" + name + "-" + std::to_string(getpid())),
      config_(runtime_.Path() / "weston.ini"),
      log_(runtime_.Path().parent_path() / (socket_ + ".log")) {}

ChildProcess& GameWeston::Start(RunningGame& game, const std::string& outputs,
                                std::vector<std::string> arguments) {
  // The temporary stream closes at the end of this statement, so the file is complete before
  // weston reads it.
  std::ofstream(config_) << "[shell]\nanimation=none\nstartup-animation=none\n" << outputs;
  arguments.insert(arguments.begin(), "--config=" + config_.string());
  ChildProcess& weston =
      game.StartBeside(NestedWeston(game.X(), runtime_, socket_, std::move(arguments)));
  AwaitWeston(weston, runtime_, socket_);
  return weston;
}

std::vector<std::string> GameWeston::GameEnvironment() const {
  return EnvironmentWith(WestonGameEnvironment(runtime_, socket_), "WAYLAND_DEBUG", "client");
}

std::string GameWeston::Log() const {
  std::ifstream file(log_);
  // A log that can't be opened reads as an empty string.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void GameWeston::KeepLogIf(bool failed) const {
  if (failed) {
    std::cerr << "the game's Wayland protocol log: " << log_.string() << '\n';
    return;
  }
  std::error_code ignored;
  std::filesystem::remove(log_, ignored);
}

std::optional<Rect> FindClient(const Pixels& output, int scale) {
  const std::optional<Rect> aqua =
      output.BoundingBox({0, 0, output.Width(), output.Height()}, clAqua);
  // The aqua must span the full form width: at scale 2, exactly 1376 pixels.
  if (!aqua || aqua->w != 688 * scale)
    return std::nullopt;
  // Probes a single column, 4 form pixels in from the left edge of the aqua.
  const auto ours = [&](int y) {
    const TColor c = output.At(aqua->x + 4 * scale, y);
    return c == clAqua || c == clBlack;
  };
  // Climbs through aqua and black to the first other colour or the image's top row: with aqua from
  // y 100 and black from 60 to 99, top ends at 60.
  int top = aqua->y;
  while (top > 0 && ours(top - 1))
    --top;
  const Rect client{aqua->x, top, 688 * scale, kClientHeight * scale};
  // The bottom is checked first, so Crop is never asked for rows below the image.
  if (client.Bottom() > output.Height() || !Shown(Downsampled(output.Crop(client), scale)))
    return std::nullopt;
  return client;
}

}  // namespace quorvel::e2e
