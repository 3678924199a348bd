#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "input/loop_rules.h"
#include "rules/form1.h"
#include "tests/oracle/whole_frame.h"
#include "tests/sdl_pixels.h"
#include "window/painter.h"
#include "window/text.h"

namespace quorvel {
namespace {

// The game as its window drives it, offscreen: input, the loop's turns at each
// due time, and after each turn the damage painted onto a frame that is kept,
// as the window keeps what it showed.
class PaintedGame {
 public:
  explicit PaintedGame(int factor)
      : factor_(factor),
        form_([this](std::string_view caption, const TFont& font) {
          return text_.Measure(caption, font, factor_);
        }),
        loop_(form_),
        frame_(SDL_CreateRGBSurfaceWithFormat(0, form_.Width() * factor, form_.Height() * factor,
                                              32, SDL_PIXELFORMAT_XRGB8888)) {}

  void Move(int x, int y, Millis at) {
    loop_.Input({.kind = PointerEvent::Kind::Move, .x = x, .y = y}, at);
    Turn(at);
  }
  // Every turn the loop asks for, up to `until`.
  void RunTo(Millis until) {
    for (std::optional<Millis> wake = loop_.WakeAt(); wake && *wake <= until; wake = loop_.WakeAt())
      Turn(*wake);
  }

  const TForm1& Form() const { return form_; }
  // The frames that differed from the form drawn whole, as "at MS ms: N pixels".
  const std::vector<std::string>& Wrong() const { return wrong_; }

 private:
  void Turn(Millis now) {
    loop_.Turn(now);
    const std::optional<Frame> due = loop_.ToPaint();
    if (!due)
      return;
    text_.StartFrame();
    Paint(due->form, frame_.get(), text_, due->damage, factor_);
    loop_.Painted();
    const SurfaceHandle whole = whole_.Draw(form_, factor_, SDL_PIXELFORMAT_XRGB8888);
    int differing = 0;
    for (int y = 0; y < whole->h; ++y) {
      for (int x = 0; x < whole->w; ++x)
        differing += testing::ColorAt(*whole, x, y) == testing::ColorAt(*frame_, x, y) ? 0 : 1;
    }
    if (differing > 0)
      wrong_.push_back("at " + std::to_string(now) + " ms: " + std::to_string(differing) +
                       " pixels");
  }

  int factor_;
  TextRenderer text_;
  TForm1 form_;
  LoopRules loop_;
  SurfaceHandle frame_;
  oracle::WholeFrame whole_;
  std::vector<std::string> wrong_;
};

class Frames : public ::testing::TestWithParam<int> {};

// Resting on the field's stored place, the pointer is over the bottom band from
// the field's second jump on: the game is lost at that turn, after the clock's
// step to "0:04". The jump left the top band 4 rows high, below the clock, so
// what the clock's step changed lay outside the band until the loss gave the band
// back its 140 rows.
TEST_P(Frames, TheFirstLostFrameShowsTheClockTheGameStoppedAt) {
  PaintedGame game(GetParam());
  game.Move(300, 296, 0);
  game.RunTo(400);
  EXPECT_TRUE(game.Form().Label2.Visible());
  EXPECT_EQ(game.Form().Label1.Caption(), "0:04");
  game.RunTo(401);
  EXPECT_EQ(game.Wrong(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Factors, Frames, ::testing::Values(1, 2),
                         [](const auto& p) { return "AtFactor" + std::to_string(p.param); });

}  // namespace
}  // namespace quorvel
