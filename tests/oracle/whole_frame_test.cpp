/*
 * Compares the oracle's frame with the one the game's Paint makes, pixel by pixel, over game
 * states, scales and pixel formats. A state is a function that drives a fresh TForm1 through its
 * handlers; Cases crosses the states with the factors and formats, and the parameterised test
 * draws the resulting form both ways. A separate test does the same for a target of odd size.
 */
#include "tests/oracle/whole_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "rules/form1.h"
#include "tests/sdl_pixels.h"
#include "window/painter.h"
#include "window/text.h"

namespace quorvel::oracle {
namespace {

// A state of the game, reached by calling its handlers as the loop would.
struct State {
  std::string what;
  std::function<void(TForm1&)> reach;
};

void Lose(TForm1& f) {
  f.Panel1MouseMove(f.Panel1, {}, 0, 0);
}

const std::vector<State>& States() {
  static const std::vector<State> states{
      {"Stored", [](TForm1&) {}},
      {"Playing", [](TForm1& f) { f.AdvanceTo(1300); }},
      {"FieldOverTheClock", [](TForm1& f) { f.TrackBar1.SetPosition(9); }},
      {"LostAndGrowing",
       [](TForm1& f) {
         f.AdvanceTo(700);
         Lose(f);
         f.AdvanceTo(2000);
       }},
      {"BannerHovered",
       [](TForm1& f) {
         Lose(f);
         f.AdvanceTo(5000);
         f.Label2MouseEnter(f.Label2);
         f.Label3MouseEnter(f.Label3);
       }},
      {"About",
       [](TForm1& f) {
         f.Label1Click(f.Label1);
         f.Label12MouseEnter(f.Label12);
       }},
      {"Restarted",
       [](TForm1& f) {
         f.AdvanceTo(6500);
         Lose(f);
         f.Panel2Click(f.Panel2);
       }},
      {"Larger",
       [](TForm1& f) {
         f.SetWidth(701);
         f.SetHeight(503);
       }},
  };
  return states;
}

struct Case {
  State state;
  int factor;
  Uint32 format;
};

// Gives names such as PlayingAtFactor2Xrgb. Any format but XRGB8888 is called Abgr, so a third one
// needs its own ending, as gtest refuses duplicate names.
std::string NameOf(const ::testing::TestParamInfo<Case>& info) {
  return info.param.state.what + "AtFactor" + std::to_string(info.param.factor) +
         (info.param.format == SDL_PIXELFORMAT_XRGB8888 ? "Xrgb" : "Abgr");
}

// gtest finds this by the argument's namespace; without it a failing case would be printed as raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.state.what << " at factor " << c.factor << " in " << SDL_GetPixelFormatName(c.format);
}

// Eight states, two factors and two formats make 32 cases.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const State& state : States()) {
    for (const int factor : {1, 2}) {
      for (const Uint32 format : {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_ABGR8888})
        cases.push_back({state, factor, format});
    }
  }
  return cases;
}

class WholeFrameDrawing : public ::testing::TestWithParam<Case> {
 protected:
  // Shared by the cases, so a face opened for one is found again by the next.
  static WholeFrame& Whole() {
    static WholeFrame whole;
    return whole;
  }
};

// The two drawings share no code beyond the model; the painter's text caches
// and composed glyphs are in use (each state is painted twice first).
TEST_P(WholeFrameDrawing, EqualsTheGamesFullPaint) {
  const int factor = GetParam().factor;
  // Declared before the form, which calls it to measure captions and so must be destroyed first.
  // Measuring uses the factor that painting uses, so extents and drawn text agree.
  TextRenderer text;
  TForm1 form([&text, factor](std::string_view caption, const TFont& font) {
    return text.Measure(caption, font, factor);
  });
  GetParam().state.reach(form);
  const SurfaceHandle painted(SDL_CreateRGBSurfaceWithFormat(
      0, form.Width() * factor, form.Height() * factor, 32, GetParam().format));
  ASSERT_TRUE(painted);
  // Each round paints over the same surface, so the comparison sees the third.
  for (int i = 0; i < 3; ++i) {
    text.StartFrame();
    Paint(form, painted.get(), text, factor);
  }
  const SurfaceHandle whole = Whole().Draw(form, factor, GetParam().format);
  // The loop reads both surfaces at the same coordinates, so unequal sizes must stop the test
  // first.
  ASSERT_EQ(whole->w, painted->w);
  ASSERT_EQ(whole->h, painted->h);
  int differing = 0;
  for (int y = 0; y < whole->h; ++y) {
    for (int x = 0; x < whole->w; ++x) {
      if (testing::ColorAt(*whole, x, y) != testing::ColorAt(*painted, x, y)) {
        // Only the first difference is reported by place; the rest are counted, which keeps a
        // wholly wrong frame from flooding the log.
        if (differing++ == 0)
          ADD_FAILURE() << "first difference at " << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(States, WholeFrameDrawing, ::testing::ValuesIn(Cases()), NameOf);

// A frame of any size: beyond the client area the form's colour, and a last
// partial form pixel drawn as far as it lies in the frame.
TEST(WholeFrameTarget, FillsAllOfAnOddSizedTarget) {
  TextRenderer text;
  TForm1 form([&text](std::string_view caption, const TFont& font) {
    return text.Measure(caption, font, 2);
  });
  const SurfaceHandle painted(
      SDL_CreateRGBSurfaceWithFormat(0, 1501, 901, 32, SDL_PIXELFORMAT_XRGB8888));
  const SurfaceHandle drawn(
      SDL_CreateRGBSurfaceWithFormat(0, 1501, 901, 32, SDL_PIXELFORMAT_XRGB8888));
  ASSERT_TRUE(painted && drawn);
  // Magenta beforehand, so that a pixel DrawOnto fails to cover shows up in the comparison.
  SDL_FillRect(drawn.get(), nullptr, SDL_MapRGB(drawn->format, 255, 0, 255));
  Paint(form, painted.get(), text, 2);
  WholeFrame whole;
  whole.DrawOnto(form, 2, *drawn);
  EXPECT_TRUE(testing::SamePixels(*painted, *drawn));
  // The last pixel both ways: it belongs to form pixel 750, 450, of which only this quarter lies
  // in the target.
  EXPECT_EQ(testing::ColorAt(*drawn, 1500, 900), form.Color());
}

}  // namespace
}  // namespace quorvel::oracle
