// Writes the seeds of the loop fuzzer's corpus into the folder given, one file per
// run below. Points are in the stored layout measured with CapitalsWide.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

#include "tests/fuzz/loop_script.h"

namespace quorvel::fuzz {
namespace {

constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();

enum class Button : std::uint8_t { Left, Right, Middle };

// Steps of the script by name, each input stamped at now.
struct Run {
  ScriptWriter w;

  Run& Wait(std::uint16_t ms) {
    w.Op(Step::Wait).Put(ms);
    return *this;
  }
  Run& Stall(std::uint64_t ms) {
    w.Op(Step::Stall).Put(ms);
    return *this;
  }
  Run& MoveTo(int x, int y) {
    w.Op(Step::MoveTo).Put(x).Put(y).Put(std::uint8_t{0});
    return *this;
  }
  Run& MoveBy(std::int8_t dx, std::int8_t dy) {
    w.Op(Step::MoveBy).Put(dx).Put(dy).Put(std::uint8_t{0});
    return *this;
  }
  Run& ButtonStep(Step step, int x, int y, Button b) {
    w.Op(step).Put(static_cast<std::uint8_t>(b)).Put(x).Put(y).Put(std::uint8_t{0});
    return *this;
  }
  Run& Press(int x, int y, Button b = Button::Left) { return ButtonStep(Step::Press, x, y, b); }
  Run& Release(int x, int y, Button b = Button::Left) { return ButtonStep(Step::Release, x, y, b); }
  Run& Click(int x, int y) { return Press(x, y).Release(x, y).Turn(); }
  Run& DoubleClick(int x, int y, Button b) { return ButtonStep(Step::DoubleClick, x, y, b); }
  Run& Leave() {
    w.Op(Step::Leave).Put(std::uint8_t{0});
    return *this;
  }
  Run& Turn() {
    w.Op(Step::Turn);
    return *this;
  }
  Run& Resize(int width, int height) {
    w.Op(Step::Resize).Put(width).Put(height);
    return *this;
  }
  Run& Rescale() {
    w.Op(Step::Rescale);
    return *this;
  }
  Run& Turns(int count, std::uint16_t apart) {
    for (int i = 0; i < count; ++i)
      Wait(apart).Turn();
    return *this;
  }
  // Row 146 lies on the field wherever it jumps, row 440 on the bottom band.
  Run& Lose() { return MoveTo(300, 146).Turns(3, 150).MoveTo(300, 440).Turn(); }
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
  // Past the first carry of the clock into its left field.
  Write(folder, "idle", Run{}.Turns(70, 100));
  Write(folder, "lose_and_grow", Run{}.Lose().Turns(20, 200));
  // The banner under the pointer and off it, a click on it; a loss on the bare form
  // beside the field, then a click on the field beside the banner.
  Write(folder, "restart",
        Run{}
            .Lose()
            .MoveTo(300, 200)
            .Turns(2, 200)
            .MoveTo(650, 280)
            .Turn()
            .Click(300, 200)
            .Turns(3, 100)
            .MoveTo(684, 146)
            .Turn()
            .Click(650, 280)
            .Turns(3, 100));
  // The clock, a look around the about screen, then its close mark.
  Write(folder, "about_screen",
        Run{}
            .Lose()
            .Click(18, 12)
            .Turns(2, 200)
            .MoveTo(100, 100)
            .MoveBy(50, 50)
            .Turns(2, 200)
            .MoveTo(640, 40)
            .Turn()
            .Click(640, 40)
            .Turns(2, 200));
  // A press that no movement came before: the about screen opens during play.
  Write(folder, "about_while_playing",
        Run{}
            .Click(18, 12)
            .Turns(2, 200)
            .MoveTo(300, 146)
            .MoveTo(300, 440)
            .Turns(2, 200)
            .Click(640, 40)
            .Turns(2, 200));
  // A press on the form beside the about screen of an enlarged window; the window
  // shrinks until the about screen covers it, and the capture still sends the
  // movement to the form, which loses.
  Write(folder, "held_beneath_about",
        Run{}
            .Resize(1000, 600)
            .Turn()
            .Click(18, 12)
            .Turns(2, 100)
            .Press(800, 300)
            .Turn()
            .Resize(688, 446)
            .Turn()
            .MoveBy(-1, 0)
            .Turn()
            .Release(799, 300)
            .Turns(2, 200));
  Write(folder, "drag_outside",
        Run{}
            .MoveTo(300, 146)
            .Press(300, 146)
            .MoveTo(kMin, kMax)
            .Turn()
            .Leave()
            .MoveTo(kMax, kMin)
            .Release(kMax, kMin)
            .Turn()
            .Leave()
            .Turns(2, 200));
  Write(folder, "resize_and_stall",
        Run{}
            .Resize(0, 0)
            .Turns(2, 200)
            .Stall(std::uint64_t{1} << 40)
            .Turn()
            .Resize(kMax, kMax)
            .Turns(2, 200)
            .MoveTo(300, 146)
            .Resize(688, 446)
            .Turns(2, 200)
            .Stall(~std::uint64_t{0})
            .Turn());
  // Resting on the field's stored place from the first frame: the field's second
  // jump puts the bottom band under the pointer in the turn of the clock's step to
  // "0:04", while the top band is too short for the clock; the loss gives it back.
  Write(folder, "resting_loss", Run{}.MoveTo(300, 296).Turn().Turns(6, 100));
  Write(folder, "resting_loss_at_2", Run{}.Rescale().MoveTo(300, 296).Turn().Turns(6, 100));
  // A loss on the field's fourth place, then a click on the field: the restart
  // hides the banner, and the field's next jump, painted in the same frame, takes
  // the field up from where the banner's letters were shown.
  Write(
      folder, "restart_as_the_field_jumps",
      Run{}.Turns(4, 200).MoveTo(300, 440).Turn().Press(300, 146).Release(300, 146).Turns(1, 200));
  // The X under the pointer, off it and back, then its click: the loop ends there.
  Write(folder, "double_clicks_then_close",
        Run{}
            .MoveTo(300, 146)
            .DoubleClick(300, 146, Button::Left)
            .DoubleClick(300, 146, Button::Right)
            .DoubleClick(300, 146, Button::Middle)
            .Turns(2, 100)
            .MoveTo(676, 15)
            .Turn()
            .MoveTo(650, 15)
            .Turn()
            .MoveTo(676, 15)
            .Turn()
            .Click(676, 15)
            .Turns(2, 100));
  return 0;
}
