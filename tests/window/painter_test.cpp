/*
 * Paints forms into offscreen 32-bit surfaces and reads the pixels back, which checks layout,
 * clipping, text and partial repaints without a window. Each form measures its captions through
 * the TextRenderer that later draws them, so rectangles taken from the form match the drawn text.
 * The damage tests keep two canvases: one holds the previous frame and is repainted within the
 * form's damage, the other is painted whole, and both must agree pixel for pixel. The order there
 * is to paint, call Painted, change the form, then paint the damage, since Painted marks where the
 * next damage starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "rules/form1.h"
#include "tests/sdl_pixels.h"
#include "window/painter.h"
#include "window/sdl_handles.h"
#include "window/text.h"

namespace quorvel {

namespace {

// The control's rectangle in the form's client coordinates.
SDL_Rect InForm(const TControl& control) {
  // Starts at the origin and adds Left and Top up the parent chain. The walk stops at the control
  // without a parent, whose own position is left out. A label at Top 24 on a panel at Top 140
  // gives y 164.
  SDL_Rect rect{0, 0, control.Width(), control.Height()};
  for (const TControl* c = &control; c->Parent() != nullptr; c = c->Parent()) {
    rect.x += c->Left();
    rect.y += c->Top();
  }
  return rect;
}

// Whether `c` lies between `from` and `to`, each channel at the same share.
bool IsBlend(TColor c, TColor from, TColor to) {
  const std::array<std::array<int, 3>, 3> channels{{
      {c.r, from.r, to.r},
      {c.g, from.g, to.g},
      {c.b, from.b, to.b},
  }};
  // With equal ends no channel is wider than 0, so the share stays 0 and a colour passes when it
  // is within 2 of that one colour in each channel.
  double share = 0;
  int widest = 0;
  // The channel with the widest span sets the share, because rounding to whole values disturbs it
  // least. From black to a green of 255, a green of 128 gives about 0.502, and red and blue must
  // then stay near 0.
  for (const auto& [value, low, high] : channels) {
    if (std::abs(high - low) > widest) {
      widest = std::abs(high - low);
      share = double(value - low) / (high - low);
    }
  }
  // A share outside 0 to 1 means the colour lies beyond one of the ends, even if it is on the same
  // line.
  if (share < 0 || share > 1)
    return false;
  // Each channel may be off by 2, which leaves room for the rounding of the blend itself and of
  // the share.
  for (const auto& [value, low, high] : channels) {
    if (std::abs(low + share * (high - low) - value) > 2)
      return false;
  }
  return true;
}

// The right and bottom edges are exclusive: a rectangle at x 8 that is 673 wide ends with column
// 680, and column 681 belongs to its neighbour.
bool Inside(const SDL_Rect& r, int x, int y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// An offscreen window surface of the form's size, painted on demand.
class Canvas {
 public:
  // The default is the client size of TForm1 at factor 1. Painting at a larger factor needs a
  // canvas enlarged by the same factor, so factor 2 takes 1376 x 892.
  explicit Canvas(int width = 688, int height = 446)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888)) {}

  void PaintFrom(const TForm& form, TextRenderer& text, int factor = 1) {
    Paint(form, surface_.get(), text, factor);
  }
  // Paints over what the surface already holds, so the canvas must carry the previous frame. Call
  // it before Painted, while the form still reports the damage of the change.
  void PaintDamage(TForm& form, TextRenderer& text) {
    Paint(form, surface_.get(), text, form.Damage().Rects());
  }

  // How many pixels differ from `other`'s, and the first of them.
  struct Difference {
    // With no difference the count is 0 and the position stays at -1, -1.
    int pixels = 0;
    int x = -1;
    int y = -1;
  };
  // Walks row by row, so the first difference is the topmost one and the leftmost in its row. The
  // other canvas must be at least as large as this one, whose size bounds the loops.
  Difference Compare(const Canvas& other) const {
    Difference found;
    for (int y = 0; y < surface_->h; ++y) {
      for (int x = 0; x < surface_->w; ++x) {
        if (Raw(x, y) == other.Raw(x, y))
          continue;
        if (found.pixels++ == 0) {
          found.x = x;
          found.y = y;
        }
      }
    }
    return found;
  }

  TColor At(int x, int y) const { return testing::ColorAt(*surface_, x, y); }
  // The pitch counts bytes and may exceed four times the width, so the row is found through a byte
  // pointer before the pixel is read as 32 bits. The coordinates must lie on the surface.
  Uint32 Raw(int x, int y) const {
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    return reinterpret_cast<const Uint32*>(row)[x];
  }

  // The pixels of `rect` outside every rectangle of `except` that are not `colour`.
  int Unlike(const SDL_Rect& rect, TColor color, const std::vector<SDL_Rect>& except = {}) const {
    // The exceptions may overlap or reach outside the rectangle, since a pixel inside several of
    // them is still skipped once. A result of 0 means that everything else has exactly the one
    // colour.
    int count = 0;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
      for (int x = rect.x; x < rect.x + rect.w; ++x) {
        bool excepted = false;
        for (const SDL_Rect& e : except)
          excepted = excepted || Inside(e, x, y);
        if (!excepted && At(x, y) != color)
          ++count;
      }
    }
    return count;
  }

  // Counts exact matches, so the softened edges of text do not count. Tests on text therefore
  // compare it with a lower bound.
  int Like(const SDL_Rect& rect, TColor color) const {
    return rect.w * rect.h - Unlike(rect, color);
  }

  // Text drawn in `ink` on `paper`: how many pixels of `rect` carry ink, and how
  // many are anything but a blend of the two.
  struct Ink {
    int inked = 0;
    int foreign = 0;
  };
  // A pixel of the exact paper colour is skipped first, because IsBlend would accept it with a
  // share of 0 and the whole background would count as ink. The faintest edge pixel that differs
  // from the paper does count.
  Ink InkIn(const SDL_Rect& rect, TColor paper, TColor ink) const {
    Ink found;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
      for (int x = rect.x; x < rect.x + rect.w; ++x) {
        const TColor c = At(x, y);
        if (c == paper)
          continue;
        ++(IsBlend(c, paper, ink) ? found.inked : found.foreign);
      }
    }
    return found;
  }

 private:
  SurfaceHandle surface_;
};

// An area expected to have one flat colour outside the exceptions passed with it; the name
// identifies it in a failure.
struct Region {
  std::string_view name;
  SDL_Rect rect;
  TColor color;
};

// A single pixel with its exact colour, for places where one column or row decides, such as an
// outline.
struct Spot {
  std::string_view name;
  int x;
  int y;
  TColor color;
};

void ExpectSpotsOn(const Canvas& canvas, const std::vector<Spot>& spots) {
  for (const Spot& spot : spots)
    EXPECT_EQ(canvas.At(spot.x, spot.y), spot.color) << spot.name;
}

class PaintedForm : public ::testing::Test {
 protected:
  void PaintNow() { canvas.PaintFrom(form, text); }

  // Takes each child that the form lists for the parent without looking at its type. The
  // rectangles serve as exceptions, because text would break a check for a flat colour.
  std::vector<SDL_Rect> LabelsOn(const TControl& parent) const {
    std::vector<SDL_Rect> rects;
    for (const TControl* child : form.Children(parent))
      rects.push_back(InForm(*child));
    return rects;
  }

  void ExpectRegions(const std::vector<Region>& regions, const std::vector<SDL_Rect>& except) {
    for (const Region& region : regions)
      EXPECT_EQ(canvas.Unlike(region.rect, region.color, except), 0) << region.name;
  }

  // Declared before the form, whose measuring callback uses it: members are built in this order
  // and destroyed in reverse, so the renderer exists for as long as the form does.
  TextRenderer text;
  TForm1 form{
      [this](std::string_view caption, const TFont& font) { return text.Measure(caption, font); }};
  Canvas canvas;
};

TEST_F(PaintedForm, FreshFormShowsTheStoredBandsAndBackground) {
  PaintNow();
  std::vector<SDL_Rect> labels = LabelsOn(form.Panel1);
  // The regions tile the whole form: 140 + 4 + 153 + 7 + 140 + 2 rows make 446, and 8 + 673 + 7
  // columns make 688. The exceptions come from Panel1 alone, so anything drawn in another place
  // fails its region.
  ExpectRegions(
      {
          {"top band", {0, 0, 688, 140}, clBlack},
          {"background under the top band", {0, 140, 688, 4}, clAqua},
          {"background left of the field", {0, 144, 8, 153}, clAqua},
          {"field", {8, 144, 673, 153}, clAqua},
          {"background right of the field", {681, 144, 7, 153}, clAqua},
          {"background above the bottom band", {0, 297, 688, 7}, clAqua},
          {"bottom band", {0, 304, 688, 140}, clBlack},
          {"background under the bottom band", {0, 444, 688, 2}, clAqua},
      },
      labels);
  const std::array<std::pair<const TLabel*, TColor>, 4> texts{{
      {&form.Label1, clLime},
      {&form.Label3, clGray},
      {&form.Label4, clLime},
      {&form.Label5, clBlue},
  }};
  // Every pixel that is not black must be a mix of black and the label's own colour. One foreign
  // pixel would mean colour fringes or something else drawn over the label.
  for (const auto& [label, color] : texts) {
    const Canvas::Ink ink = canvas.InkIn(InForm(*label), clBlack, color);
    EXPECT_GT(ink.inked, 4) << label->Name();
    EXPECT_EQ(ink.foreign, 0) << label->Name();
  }
}

TEST_F(PaintedForm, LostGameShowsTheBannerOnTheFieldInItsLowestPlace) {
  // Calling the mouse handler directly loses the game without any event loop.
  form.Panel1MouseMove(form.Panel1, {}, 0, 0);
  PaintNow();
  std::vector<SDL_Rect> except = LabelsOn(form.Panel1);
  except.push_back(InForm(form.Label2));
  // The field now meets both bands without a gap: 140 + 153 is 293, where the bottom band starts,
  // and another 153 rows reach 446.
  ExpectRegions(
      {
          {"top band", {0, 0, 688, 140}, clBlack},
          {"field row", {8, 140, 673, 153}, clAqua},
          {"background beside the field", {0, 140, 8, 153}, clAqua},
          {"bottom band", {0, 293, 688, 153}, clBlack},
      },
      except);
  const SDL_Rect banner = InForm(form.Label2);
  EXPECT_EQ(banner.y, 140 + 24);
  EXPECT_GT(canvas.Like(banner, clRed), 1000);
  // The banner is not transparent: its rectangle is filled with the field's colour.
  EXPECT_EQ(canvas.At(banner.x, banner.y), clAqua);
}

TEST_F(PaintedForm, AboutScreenCoversEverything) {
  form.Panel4.SetVisible(true);
  PaintNow();
  // The form's background and the field are both aqua, so a single aqua pixel left would show that
  // the panel does not cover them.
  EXPECT_EQ(canvas.Like({0, 0, 688, 446}, clAqua), 0);
  ExpectRegions(
      {
          {"raised edge along the top", {0, 0, 688, 1}, clBtnHighlight},
          {"raised edge along the left", {0, 0, 1, 446}, clBtnHighlight},
          // The dark edges lie beyond the client area, the panel being wider and taller.
          {"rightmost column", {687, 100, 1, 200}, clNavy},
          {"bottom row", {1, 445, 687, 1}, clNavy},
          {"where the bands were", {1, 1, 600, 7}, clNavy},
      },
      LabelsOn(form.Panel4));
  EXPECT_GT(canvas.Like(InForm(form.Label8), clRed), 100);
  EXPECT_GT(canvas.Like(InForm(form.Label9), clGreen), 100);
  EXPECT_GT(canvas.Like(InForm(form.Label6), clYellow), 100);
}

// At factor 2 every form pixel is a 2 x 2 block of what factor 1 paints, bevels
// and circle included, except for text, which is rasterised anew at twice its
// pixel size: about twice as tall and wide, and not the single-size text enlarged.
TEST_F(PaintedForm, AtFactorTwoEveryPixelDoublesAndTextIsRasterisedAtTwiceItsSize) {
  // The same comparison runs on the stored layout and on the about screen, since the bevels and
  // the circle appear on the latter.
  for (const bool about : {false, true}) {
    form.Panel4.SetVisible(about);
    Canvas doubled(2 * 688, 2 * 446);
    PaintNow();
    doubled.PaintFrom(form, text, 2);
    std::vector<SDL_Rect> labels;
    // Labels are collected from the whole form, whichever layout is showing, so no text can slip
    // into the comparison of plain pixels.
    for (const TComponent* component : form.Components()) {
      if (const auto* label = dynamic_cast<const TLabel*>(component))
        labels.push_back(InForm(*label));
    }
    int differing = 0;
    for (int y = 0; y < 2 * 446; ++y) {
      for (int x = 0; x < 2 * 688; ++x) {
        // Halving maps both 2 and 3 to form pixel 1. The margin is 2 form pixels at the left and
        // top and 6 at the right and bottom, because text drawn at twice the size can end a little
        // later than the measured rectangle.
        const bool onText = std::any_of(labels.begin(), labels.end(), [&](const SDL_Rect& r) {
          return Inside({r.x - 2, r.y - 2, r.w + 8, r.h + 8}, x / 2, y / 2);
        });
        differing += !onText && doubled.At(x, y) != canvas.At(x / 2, y / 2) ? 1 : 0;
      }
    }
    EXPECT_EQ(differing, 0) << (about ? "about screen" : "stored layout");
  }

  // The last round left the about screen on both the form and the canvas, so the stored layout is
  // restored and painted again before the text is compared.
  form.Panel4.SetVisible(false);
  Canvas doubled(2 * 688, 2 * 446);
  PaintNow();
  doubled.PaintFrom(form, text, 2);
  const SDL_Rect best = InForm(form.Label5);  // "Лучший Результат", blue on black
  // Finds the smallest box around everything that is not black. The box starts inside out, so the
  // first inked pixel sets all four sides; right and bottom are one past the last ink. A rectangle
  // without ink gives a negative size.
  const auto inkBox = [](const Canvas& c, const SDL_Rect& r) {
    SDL_Rect box{r.x + r.w, r.y + r.h, 0, 0};
    int right = r.x;
    int bottom = r.y;
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        if (c.At(x, y) == clBlack)
          continue;
        box.x = std::min(box.x, x);
        box.y = std::min(box.y, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
      }
    }
    return SDL_Rect{box.x, box.y, right - box.x, bottom - box.y};
  };
  const SDL_Rect single = inkBox(canvas, best);
  // The 4 extra pixels keep the end of the text in view when it comes out slightly more than twice
  // as large.
  const SDL_Rect twice = inkBox(doubled, {2 * best.x, 2 * best.y, 2 * best.w + 4, 2 * best.h + 4});
  // Hinting rounds each glyph's advance at either size: a few per cent apart.
  EXPECT_NEAR(twice.w, 2 * single.w, 2 * single.w / 20);
  EXPECT_NEAR(twice.h, 2 * single.h, 3);
  // Compares the text with the single-size picture enlarged by repeating pixels. Text drawn that
  // way would differ nowhere, so more than a tenth of the box has to differ.
  int unlikeEnlarged = 0;
  for (int y = twice.y; y < twice.y + twice.h; ++y) {
    for (int x = twice.x; x < twice.x + twice.w; ++x)
      unlikeEnlarged += doubled.At(x, y) != canvas.At(x / 2, y / 2) ? 1 : 0;
  }
  EXPECT_GT(unlikeEnlarged, twice.w * twice.h / 10) << "the text looks enlarged";
}

// The outline is expected at 608 and 680 across and at 8 and 80 down, which puts the centre at
// 644, 44. The corners of the square stay navy because the circle does not reach them.
TEST_F(PaintedForm, CircleFillsItsSquareCentred) {
  form.Panel4.SetVisible(true);
  form.Label12.SetVisible(false);  // the "Т" lies over the circle
  PaintNow();
  // Shape1 covers 608..680 x 8..80.
  ExpectSpotsOn(canvas, {
                            {"centre", 644, 44, clWhite},
                            {"just inside the outline at the top", 644, 9, clWhite},
                            {"just inside the outline at the left", 609, 44, clWhite},
                            {"top-left corner", 608, 8, clNavy},
                            {"top-right corner", 680, 8, clNavy},
                            {"bottom-left corner", 608, 80, clNavy},
                            {"bottom-right corner", 680, 80, clNavy},
                            {"outline at the top", 644, 8, clBlack},
                            {"outline at the bottom", 644, 80, clBlack},
                            {"outline at the left", 608, 44, clBlack},
                            {"outline at the right", 680, 44, clBlack},
                            {"beside the square", 606, 44, clNavy},
                        });
}

TEST_F(PaintedForm, GrownClockIsCutOffAtTheTopBand) {
  form.TrackBar1.SetPosition(60);  // the top band is 60 rows tall, the field below it
  form.Label1.SetFontSize(72);
  PaintNow();
  const SDL_Rect clock = InForm(form.Label1);
  // The clock must reach more than 20 rows below the band, or the check for cut-off text would
  // have nothing to catch.
  ASSERT_GT(clock.y + clock.h, 60 + 20);
  EXPECT_GT(canvas.Like({clock.x, clock.y, clock.w, 60 - clock.y}, clLime), 100);
  // Covers the clock's columns from row 60, where the band ends, down to the clock's own bottom.
  // These rows must show the plain field without any trace of lime.
  const SDL_Rect under{clock.x, 60, clock.w, clock.y + clock.h - 60};
  EXPECT_EQ(canvas.Unlike(under, clAqua), 0);
}

// The banner and the about screen are hidden: none of their sizes is opened.
TEST_F(PaintedForm, TheFirstFrameOpensOnlyTheSizesItDraws) {
  PaintNow();
  EXPECT_EQ(text.OpenSizes(), 3u);  // the clock's; the close mark's; the best result's
}

TEST_F(PaintedForm, PaintingAgainRasterisesNothingNew) {
  PaintNow();
  // The count runs on over the renderer's life, so the later checks compare it with its value
  // after the first frame.
  const auto afterFirst = text.Rasterised();
  PaintNow();
  EXPECT_EQ(text.Rasterised(), afterFirst);
  // A new clock text is composed from the glyphs of the clock's face.
  form.Label1.SetCaption("0:01");
  PaintNow();
  EXPECT_EQ(text.Rasterised(), afterFirst);
  // Any other text is rasterised once.
  form.Label1.SetCaption("0:01 ?");
  // The blank and the question mark keep this text from being composed of clock glyphs. A rise of
  // exactly 1 also shows that the other labels are not rasterised again.
  PaintNow();
  EXPECT_EQ(text.Rasterised(), afterFirst + 1);
}

// Each kind of change, painted only where it damaged the previous frame, must
// give the frame a full repaint of the new state gives, pixel for pixel.
struct FrameCase {
  // Also serves as the test's name, so it must be unique and made of letters and digits.
  std::string what;
  std::function<void(TForm1&)> before;  // then the previous frame is painted whole
  std::function<void(TForm1&)> change;
  bool damages = true;  // false where nothing that shows changes
};

// GoogleTest prints a parameter through this operator when a case fails, which gives the name
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const FrameCase& c) {
  return os << c.what;
}

void Lost(TForm1& f) {
  f.Panel1MouseMove(f.Panel1, {}, 0, 0);
}
void About(TForm1& f) {
  f.Panel4.SetVisible(true);
}
// The time is absolute, counted from the form's start: Ticks to 599 and then to 600 advances by 1
// ms.
void Ticks(TForm1& f, Millis until) {
  f.AdvanceTo(until);
}

class DamagePainted : public ::testing::TestWithParam<FrameCase> {
 protected:
  TextRenderer text;
  TForm1 form{
      [this](std::string_view caption, const TFont& font) { return text.Measure(caption, font); }};
  Canvas frame;
  Canvas whole;
};

TEST_P(DamagePainted, EqualsAFullRepaintOfTheNewState) {
  // Calling an empty std::function throws, so cases that start from the fresh form skip this step.
  if (GetParam().before)
    GetParam().before(form);
  frame.PaintFrom(form, text);
  // Drops the damage left by building the form and by the preparation. Without it the cases that
  // expect no damage would fail, and the others could pass by repainting more than the change
  // itself touched.
  form.Painted();
  GetParam().change(form);
  EXPECT_EQ(form.NeedsRepaint(), GetParam().damages);
  frame.PaintDamage(form, text);
  // The second canvas has never been painted before, so it cannot share stale pixels with the
  // first.
  whole.PaintFrom(form, text);
  const Canvas::Difference d = frame.Compare(whole);
  EXPECT_EQ(d.pixels, 0) << "first at " << d.x << ", " << d.y;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DamagePainted,
    ::testing::Values(
        FrameCase{"ClockStep", {}, [](TForm1& f) { Ticks(f, 100); }},
        FrameCase{"ClockStepToAWiderText", [](TForm1& f) { f.Label1.SetCaption("9:59"); },
                  [](TForm1& f) { f.Label1.SetCaption("10:00"); }},
        FrameCase{"FirstFieldMove", [](TForm1& f) { Ticks(f, 399); },
                  [](TForm1& f) { Ticks(f, 400); }},
        FrameCase{"FieldMoveDown", [](TForm1& f) { Ticks(f, 599); },
                  [](TForm1& f) { Ticks(f, 600); }},  // 4 to 120, with a clock step
        FrameCase{"FieldMoveUp", [](TForm1& f) { Ticks(f, 799); },
                  [](TForm1& f) { Ticks(f, 800); }},  // 120 to 28
        FrameCase{"FieldMoveOverTheClock", [](TForm1& f) { f.TrackBar1.SetPosition(9); },
                  [](TForm1& f) { f.TrackBar1.SetPosition(15); }},
        FrameCase{"Loss", [](TForm1& f) { Ticks(f, 650); }, Lost},
        FrameCase{"GrowthStep",
                  [](TForm1& f) {
                    // Growth is set directly as a font size, in steps of 4 points, so the case
                    // does not depend on when the form's own timing would reach it.
                    Lost(f);
                    f.Label1.SetFontSize(40);
                  },
                  [](TForm1& f) { f.Label1.SetFontSize(44); }},
        FrameCase{"LastGrowthStep",
                  [](TForm1& f) {
                    Lost(f);
                    f.Label1.SetFontSize(68);
                  },
                  [](TForm1& f) { f.Label1.SetFontSize(72); }},
        FrameCase{"BannerHover", Lost, [](TForm1& f) { f.Label2MouseEnter(f.Label2); }},
        FrameCase{"BannerLeave",
                  [](TForm1& f) {
                    // The mouse has to enter first, or leaving would have no highlight to take
                    // back.
                    Lost(f);
                    f.Label2MouseEnter(f.Label2);
                  },
                  [](TForm1& f) { f.Label2MouseLeave(f.Label2); }},
        FrameCase{"Restart",
                  [](TForm1& f) {
                    // Time, loss and clock size each move the form away from its starting state,
                    // so the restart has to repair all of them within one damaged frame.
                    Ticks(f, 1250);
                    Lost(f);
                    f.Label1.SetFontSize(72);
                  },
                  [](TForm1& f) { f.Panel2Click(f.Panel2); }},
        FrameCase{"AboutShown", [](TForm1& f) { Ticks(f, 650); }, About},
        FrameCase{"AboutHidden", About, [](TForm1& f) { f.Label12Click(f.Label12); }},
        FrameCase{"CloseMarkHover", {}, [](TForm1& f) { f.Label3MouseEnter(f.Label3); }},
        FrameCase{"CloseMarkLeave", [](TForm1& f) { f.Label3MouseEnter(f.Label3); },
                  [](TForm1& f) { f.Label3MouseLeave(f.Label3); }},
        FrameCase{"AboutCloseMarkHover", About, [](TForm1& f) { f.Label12MouseEnter(f.Label12); }},
        FrameCase{"PlayUnderTheAboutScreen", About, [](TForm1& f) { Ticks(f, 1000); }, false},
        FrameCase{"GrowthUnderTheAboutScreen",
                  [](TForm1& f) {
                    // The game is already lost when the about screen goes up, so what happens
                    // until 3400 ms stays hidden under it and must not ask for a repaint.
                    Lost(f);
                    About(f);
                  },
                  [](TForm1& f) { Ticks(f, 3400); }, false}),
    [](const auto& p) { return p.param.what; });

// A whole game, frame after frame, each painted only where it was damaged.
TEST_F(PaintedForm, AGamePaintedByDamageStaysEqualToFullRepaints) {
  canvas.PaintFrom(form, text);
  form.Painted();
  Canvas whole;
  // The canvas is painted whole just once, before the loop. A pixel missed in one step therefore
  // stays wrong and can still be caught in a later one. Painted follows each damage paint, so
  // every step answers for its own changes.
  const auto expectSame = [&](Millis at) {
    canvas.PaintDamage(form, text);
    form.Painted();
    whole.PaintFrom(form, text);
    const Canvas::Difference d = canvas.Compare(whole);
    EXPECT_EQ(d.pixels, 0) << "at " << at << " ms, first at " << d.x << ", " << d.y;
  };
  for (Millis t = 100; t <= 2000; t += 100) {
    form.AdvanceTo(t);
    expectSame(t);
  }
  // The game is lost at 2000 ms on the bottom band this time. The frame is compared at that same
  // moment, before any further time passes, and then every 200 ms while the lost game runs on.
  form.Panel3MouseMove(form.Panel3, {}, 0, 0);
  expectSame(2000);
  for (Millis t = 2200; t <= 5600; t += 200) {
    form.AdvanceTo(t);
    expectSame(t);
  }
}

// On a form larger than it, a panel with a circle, over the circle one opaque and
// one transparent label, and a label that reaches beyond the panel.
constexpr FontDescription kDotFont{"Times New Roman", 32, Charset::Default, clRed};
// The labels have a width and height of 0 here and get their real size from the measured caption.
// Parents are given by name, with the form's own name for the outermost panel.
constexpr std::array kSampleParts{
    ComponentDescription{.Name = "Panel1",
                         .Kind = ComponentKind::Panel,
                         .Parent = "Sample",
                         .Bounds = {0, 0, 100, 100},
                         .Color = clSilver,
                         .BevelOuter = TBevelCut::bvNone},
    ComponentDescription{.Name = "Shape1",
                         .Kind = ComponentKind::Shape,
                         .Parent = "Panel1",
                         .Bounds = {0, 0, 100, 100}},
    ComponentDescription{.Name = "Opaque",
                         .Kind = ComponentKind::Label,
                         .Parent = "Panel1",
                         .Bounds = {20, 45, 0, 0},
                         .Caption = ".",
                         .Font = kDotFont},
    ComponentDescription{.Name = "Clear",
                         .Kind = ComponentKind::Label,
                         .Parent = "Panel1",
                         .Bounds = {55, 45, 0, 0},
                         .Caption = ".",
                         .Font = kDotFont,
                         .Transparent = true},
    ComponentDescription{.Name = "Overhang",
                         .Kind = ComponentKind::Label,
                         .Parent = "Panel1",
                         .Bounds = {75, 75, 0, 0},
                         .Caption = "ЖЖ",
                         .Font = kDotFont},
};
// The form is 60 pixels wider and taller than the panel, which leaves aqua space where text
// running over the panel's edge would show.
const FormDescription kSample{.Name = "Sample",
                              .ClientWidth = 160,
                              .ClientHeight = 160,
                              .Color = clAqua,
                              .Font = {"MS Sans Serif", 11},
                              .Components = kSampleParts};

class PaintedSample : public ::testing::Test {
 protected:
  // The body runs after all members are built, so the form and canvas are ready. The tests then
  // just read the finished picture.
  PaintedSample() { canvas.PaintFrom(form, text); }

  const TLabel& Label(std::string_view name) const {
    // The name must belong to a label in the sample: the cast to a reference throws std::bad_cast
    // for a component of another type.
    return dynamic_cast<const TLabel&>(*form.FindComponent(name));
  }

  TextRenderer text;
  const TForm form{kSample, [this](std::string_view caption, const TFont& font) {
                     return text.Measure(caption, font);
                   }};
  Canvas canvas{160, 160};
};

TEST_F(PaintedSample, OpaqueLabelsFillWithTheirParentsColorTransparentOnesDoNot) {
  ASSERT_GT(Label("Opaque").Width(), 0);
  ASSERT_GT(Label("Clear").Width(), 0);
  // Both label corners lie well within the circle of radius 50 around 50, 50: the first is about
  // 30 pixels from the centre, the second about 7. Silver at the first can thus come from the
  // label's own fill, while white at the second is the circle showing through.
  ExpectSpotsOn(canvas, {
                            {"opaque label's corner", 20, 45, clSilver},
                            {"transparent label's corner", 55, 45, clWhite},
                            {"the circle elsewhere", 50, 20, clWhite},
                            {"the panel outside the circle", 1, 1, clSilver},
                        });
  // The paper colour differs between the two: the opaque label's ink mixes with silver, the
  // transparent one's with the white of the circle.
  EXPECT_GT(canvas.InkIn(InForm(Label("Opaque")), clSilver, clRed).inked, 4);
  EXPECT_GT(canvas.InkIn(InForm(Label("Clear")), clWhite, clRed).inked, 4);
}

TEST_F(PaintedSample, LabelsAreCutOffAtTheirPanel) {
  const SDL_Rect overhang = InForm(Label("Overhang"));
  // The label must pass the panel's edge at 100 by more than 10 pixels both ways, or there would
  // be nothing to cut off.
  ASSERT_GT(overhang.x + overhang.w, 110);
  ASSERT_GT(overhang.y + overhang.h, 110);
  EXPECT_GT(canvas.InkIn({75, 75, 25, 25}, clSilver, clRed).inked, 4);
  // Together with the next check this covers the space around the panel's corner: from column 100
  // to the form's right edge, and below row 100 under the label's start.
  EXPECT_EQ(canvas.Unlike({100, 75, 60, 85}, clAqua), 0);
  EXPECT_EQ(canvas.Unlike({75, 100, 25, 60}, clAqua), 0);
}

// A panel whose caption shows, resized about its fixed corner and then moved:
// the caption is centred, so it moves with every change of size.
constexpr std::array kCaptionParts{
    ComponentDescription{.Name = "Panel1",
                         .Kind = ComponentKind::Panel,
                         .Parent = "Captioned",
                         .Bounds = {10, 10, 120, 100},
                         .Caption = "Жук",
                         .Color = clSilver,
                         .Font = kDotFont,
                         .BevelOuter = TBevelCut::bvNone},
};
const FormDescription kCaptioned{.Name = "Captioned",
                                 .ClientWidth = 160,
                                 .ClientHeight = 160,
                                 .Color = clAqua,
                                 .Font = {"MS Sans Serif", 11},
                                 .Components = kCaptionParts};

TEST(PaintedCaption, AResizedMovedOrHiddenPanelRepaintsItsCaptionWhereItWasAndIs) {
  TextRenderer text;
  TForm form{kCaptioned, [&text](std::string_view caption, const TFont& font) {
               return text.Measure(caption, font);
             }};
  auto& panel = dynamic_cast<TPanel&>(*form.FindComponent("Panel1"));
  Canvas frame{160, 160};
  Canvas whole{160, 160};
  frame.PaintFrom(form, text);
  // Proves that the caption really is drawn, since comparing two frames without it would say
  // nothing about where it moves.
  ASSERT_GT(frame.InkIn({10, 10, 120, 100}, clSilver, clRed).inked, 20);
  // The changes build on one another, so their order matters. Narrowing the panel from 120 to 70
  // moves the caption's centre from x 70 to x 45, and the damage must cover both places.
  const std::array<std::function<void()>, 5> changes{
      [&] { panel.SetWidth(70); },
      [&] { panel.SetHeight(60); },
      [&] { panel.SetTop(40); },
      // Moved and hidden in one step: where it was painted still goes.
      [&] {
        // The panel was last painted at top 40 and is never painted at 70 before it is hidden. The
        // damage must therefore clear the old place; the next change then shows it at 70.
        panel.SetTop(70);
        panel.SetVisible(false);
      },
      [&] { panel.SetVisible(true); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // Accepts the frame already on the canvas, from the first full paint or from the previous
    // round, so the damage that follows belongs to this change alone.
    form.Painted();
    changes[i]();
    frame.PaintDamage(form, text);
    whole.PaintFrom(form, text);
    const Canvas::Difference d = frame.Compare(whole);
    EXPECT_EQ(d.pixels, 0) << "change " << i << ", first at " << d.x << ", " << d.y;
  }
}

}  // namespace
}  // namespace quorvel
