// Writes the seeds of the event fuzzer's corpus into the folder given, one file
// per run below (the encoding is in event_script.h). Points are in the stored
// layout measured with CapitalsWide: row 146 lies on the field wherever it
// jumps, row 440 on the bottom band.

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "tests/fuzz/event_script.h"
#include "tests/fuzz/loop_script.h"

namespace quorvel::fuzz {
namespace {

constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();

struct Run {
  explicit Run(std::uint8_t world) { w.Put(world); }

  ScriptWriter w;

  Run& Op(EventStep step) {
    w.Put(static_cast<std::uint8_t>(step));
    return *this;
  }
  Run& Wait(std::uint16_t ms) {
    Op(EventStep::Wait).w.Put(ms);
    return *this;
  }
  Run& Stall(std::uint32_t ms) {
    Op(EventStep::Stall).w.Put(ms);
    return *this;
  }
  Run& Motion(int x, int y) {
    Op(EventStep::Motion).w.Put(x).Put(y);
    return *this;
  }
  Run& Down(int x, int y, std::uint8_t button = SDL_BUTTON_LEFT) {
    Op(EventStep::ButtonDown).w.Put(button).Put(x).Put(y);
    return *this;
  }
  Run& Up(int x, int y, std::uint8_t button = SDL_BUTTON_LEFT) {
    Op(EventStep::ButtonUp).w.Put(button).Put(x).Put(y);
    return *this;
  }
  Run& Window(std::uint8_t event, int data1 = 0, int data2 = 0) {
    Op(EventStep::Window).w.Put(event).Put(data1).Put(data2);
    return *this;
  }
  Run& Raw(std::uint32_t type, std::uint8_t fill) {
    Op(EventStep::Raw).w.Put(type).Put(std::uint8_t{48});
    for (int i = 0; i < 48; ++i)
      w.Put(static_cast<std::uint8_t>(fill + i));
    return *this;
  }
  // kind: 0 down, 1 move, 2 up, 3 cancel.
  Run& Touch(std::uint8_t kind, int x, int y, std::uint8_t finger = 1) {
    Op(EventStep::Touch).w.Put(kind).Put(finger).Put(x).Put(y);
    return *this;
  }
  Run& Pass() { return Op(EventStep::Pass); }
  Run& Passes(int count, std::uint16_t apart) {
    for (int i = 0; i < count; ++i)
      Wait(apart).Pass();
    return *this;
  }
  Run& Shown() { return Window(SDL_WINDOWEVENT_SHOWN).Window(SDL_WINDOWEVENT_EXPOSED).Pass(); }
};

void Write(const std::string& folder, const std::string& name, const Run& run) {
  run.w.WriteTo(folder + "/" + name);
}

}  // namespace
}  // namespace quorvel::fuzz

int main(int argc, char** argv) {
  using namespace quorvel::fuzz;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  // X11: the pointer leaves from the field, told as a movement to the edge, then
  // the leave; then a quick drag out, released outside, where SDL makes up an
  // enter and a movement at the edge.
  Write(folder, "leave_and_drag_out",
        Run(kLeavingReports)
            .Shown()
            .Motion(300, 146)
            .Passes(2, 100)
            .Motion(687, 146)
            .Window(SDL_WINDOWEVENT_LEAVE)
            .Passes(3, 100)
            .Window(SDL_WINDOWEVENT_ENTER)
            .Motion(300, 146)
            .Down(300, 146)
            .Motion(0, 146)
            .Window(SDL_WINDOWEVENT_LEAVE)
            .Up(0, 146)
            .Window(SDL_WINDOWEVENT_ENTER)
            .Motion(0, 146)
            .Passes(3, 100));
  // Every window event SDL 2 has, and the ids after them, with sizes from none to
  // the largest an X server gives.
  Run every(kLeavingReports);
  every.Shown().Motion(300, 146).Pass();
  const int sizes[][2] = {{688, 446}, {65535, 65535}, {0, 0}, {-1, -1}, {1, 1}, {kMax, kMin}};
  for (std::uint8_t id = 0; id <= SDL_WINDOWEVENT_DISPLAY_CHANGED + 2; ++id) {
    if (id == SDL_WINDOWEVENT_CLOSE)
      continue;
    const auto* size = sizes[id % 6];
    every.Window(id, size[0], size[1]).Wait(50).Pass();
  }
  Write(folder, "every_window_event", every.Window(SDL_WINDOWEVENT_CLOSE).Pass());
  // The page at factor 2: a finger on the bottom band loses, a tap on the field
  // restarts, a second finger is not followed, a cancel leaves.
  Write(folder, "touches_at_2",
        Run(kAtFactor2)
            .Shown()
            .Touch(0, 600, 880)
            .Touch(2, 600, 880)
            .Passes(2, 500)
            .Touch(0, 600, 292)
            .Wait(100)
            .Touch(2, 604, 292)
            .Passes(2, 100)
            .Touch(0, 600, 292)
            .Touch(0, 600, 880, 2)
            .Touch(1, 4, 400, 2)
            .Passes(2, 100)
            .Touch(3, 600, 292)
            .Passes(2, 100));
  // Events the game takes no part in, each filled with bytes, pointer and window
  // events among them filled so too; SDL's stamps wrap on the way; then the quit.
  Write(folder, "any_event_then_quit",
        Run(kLeavingReports | kAtFactor2)
            .Shown()
            .Raw(SDL_KEYDOWN, 1)
            .Raw(SDL_MOUSEWHEEL, 2)
            .Raw(SDL_DISPLAYEVENT, 3)
            .Raw(SDL_MOUSEMOTION, 0x80)
            .Raw(SDL_MOUSEBUTTONDOWN, 0x01)
            .Raw(SDL_WINDOWEVENT, 0x0A)
            .Raw(SDL_CLIPBOARDUPDATE, 5)
            .Raw(SDL_USEREVENT, 6)
            .Pass()
            .Stall(std::numeric_limits<std::uint32_t>::max())
            .Motion(kMin, kMax)
            .Down(kMax, kMin, 4)
            .Up(kMax, kMin, 4)
            .Pass()
            .Raw(SDL_QUIT, 0)
            .Pass());
  return 0;
}
