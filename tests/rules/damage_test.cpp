#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "rules/form1.h"
#include "rules/region.h"
#include "tests/test_measure.h"

namespace quorvel {

// Stands in quorvel itself because argument-dependent lookup from inside GoogleTest would not find
// it in the unnamed namespace; failures then print coordinates.
std::ostream& operator<<(std::ostream& os, const TRect& r) {
  return os << '{' << r.Left << ", " << r.Top << ", " << r.Width << ", " << r.Height << '}';
}

namespace {

// Sorts a copy by top and then left, so the expected lists don't depend on the order in which the
// damage is held. They must be written in that same order.
std::vector<TRect> Damaged(TForm& form) {
  const auto rects = form.Damage().Rects();
  std::vector<TRect> sorted(rects.begin(), rects.end());
  std::ranges::sort(sorted, [](const TRect& a, const TRect& b) {
    return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
  });
  return sorted;
}

// With the code-point measure: a character is half the character height wide, a
// line a quarter taller. The clock at 8 pt is 11 px high: "0:00" is 22 x 13.
struct DamageCase {
  std::string what;
  // May be empty, in which case the change acts on the form as built.
  std::function<void(TForm1&)> before;  // then the frame is painted
  std::function<void(TForm1&)> change;
  std::vector<TRect> expected;  // sorted top to bottom, then left to right
};

std::ostream& operator<<(std::ostream& os, const DamageCase& c) {
  return os << c.what;
}

// Moves the bands through the slider's change handler, with no timer involved. The position must
// differ from the current one, or nothing is laid out.
void Play(TForm1& f, int position) {
  f.TrackBar1.SetPosition(position);
}
// Loses the game by calling the hazard handler directly: the banner appears and the field goes to
// 140.
void Lost(TForm1& f) {
  f.Panel1MouseMove(f.Panel1, {}, 0, 0);
}
void About(TForm1& f) {
  f.Panel4.SetVisible(true);
}

class Damage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Damage, AChangeDamagesExactlyWhatItAltersOnScreen) {
  TForm1 form(testing::MeasureByCodePoints);
  if (GetParam().before)
    GetParam().before(form);
  form.Painted();
  GetParam().change(form);
  EXPECT_EQ(Damaged(form), GetParam().expected);
}

// Positions add the parent's corner: the banner at 96, 24 on a field at 8, 140 gives 104, 164.
// Widths follow the text, so 8 characters at 96 px give 384 and the 11 of the hover text give 528.
// Where a text gets wider, the larger extent is marked, as 27 for "10:00" at 11 px. Panel4 is 689
// x 449, but its damage is cut to the form. An empty list means that the altered control is
// hidden, covered or outside its parent, or that the value was already set.
INSTANTIATE_TEST_SUITE_P(
    Changes, Damage,
    ::testing::Values(
        DamageCase{
            "ClockStep", {}, [](TForm1& f) { f.Label1.SetCaption("0:01"); }, {{12, 7, 22, 13}}},
        DamageCase{"ClockStepToAWiderText",
                   [](TForm1& f) { f.Label1.SetCaption("9:59"); },
                   [](TForm1& f) { f.Label1.SetCaption("10:00"); },
                   {{12, 7, 27, 13}}},
        // Only the rows the bands' edges sweep: 4..120 and 157..273.
        DamageCase{"FieldMove",
                   [](TForm1& f) { Play(f, 4); },
                   [](TForm1& f) { Play(f, 120); },
                   {{0, 4, 688, 116}, {0, 157, 688, 116}}},
        // The bottom band moves up and then stretches back to the window's bottom
        // edge: only where it was painted and where it ends up counts.
        DamageCase{"FieldMoveUp",
                   [](TForm1& f) { Play(f, 120); },
                   [](TForm1& f) { Play(f, 117); },
                   {{0, 117, 688, 3}, {0, 270, 688, 3}}},
        // From the stored layout, whose gaps beside the field close as well.
        DamageCase{"FirstFieldMove",
                   {},
                   [](TForm1& f) { Play(f, 4); },
                   {{0, 4, 688, 140}, {0, 157, 688, 147}, {0, 444, 688, 2}}},
        // The banner (72 pt, 96 px high) on the field parked at 140.
        DamageCase{"Loss", [](TForm1& f) { Play(f, 140); }, Lost, {{104, 164, 384, 120}}},
        DamageCase{
            "GrowthStep", Lost, [](TForm1& f) { f.Label1.SetFontSize(12); }, {{12, 7, 32, 20}}},
        DamageCase{"BannerHover",
                   Lost,
                   [](TForm1& f) { f.Label2MouseEnter(f.Label2); },
                   {{104, 164, 528, 120}}},
        DamageCase{"AboutShown", {}, About, {{0, 0, 688, 446}}},
        DamageCase{
            "AboutHidden", About, [](TForm1& f) { f.Label12Click(f.Label12); }, {{0, 0, 688, 446}}},
        DamageCase{"CloseMarkHover",
                   {},
                   [](TForm1& f) { f.Label3MouseEnter(f.Label3); },
                   {{672, 8, 8, 20}}},
        DamageCase{"AboutCloseMarkHover",
                   About,
                   [](TForm1& f) { f.Label12MouseEnter(f.Label12); },
                   {{624, 8, 32, 80}}},
        // The top band 10 rows tall shows only 3 rows of the clock.
        DamageCase{"ClockCutOffByItsBand",
                   [](TForm1& f) { Play(f, 10); },
                   [](TForm1& f) { f.Label1.SetCaption("0:01"); },
                   {{12, 7, 22, 3}}},
        DamageCase{"ClockOutsideItsBand",
                   [](TForm1& f) { Play(f, 4); },
                   [](TForm1& f) { f.Label1.SetCaption("0:01"); },
                   {}},
        DamageCase{"HiddenBanner", {}, [](TForm1& f) { f.Label2.SetCaption("Ещё Раз ?!?"); }, {}},
        DamageCase{
            "ClockUnderTheAboutScreen", About, [](TForm1& f) { f.Label1.SetCaption("0:01"); }, {}},
        DamageCase{"FieldUnderTheAboutScreen", About, [](TForm1& f) { Play(f, 60); }, {}},
        DamageCase{"GrowthUnderTheAboutScreen",
                   [](TForm1& f) {
                     Lost(f);
                     About(f);
                   },
                   [](TForm1& f) { f.Label1.SetFontSize(72); },
                   {}},
        DamageCase{"LabelOnTheHiddenAboutScreen",
                   {},
                   [](TForm1& f) { f.Label12.SetFontColor(clBlack); },
                   {}},
        DamageCase{"UnchangedValue", {}, [](TForm1& f) { f.Label1.SetCaption("0:00"); }, {}}),
    [](const auto& p) { return p.param.what; });

// Several changes before one frame, with the layout moved between them.
INSTANTIATE_TEST_SUITE_P(OneFrameAcrossLayouts, Damage,
                         ::testing::Values(
                             // Damage is placed in the layout the frame is painted in: the clock's
                             // step, made while the top band was too short to show it, shows once a
                             // loss in the same step gives the band back its 140 rows.
                             DamageCase{"ClockStepAtAJumpUndoneByALoss",
                                        [](TForm1& f) { Play(f, 140); },
                                        [](TForm1& f) {
                                          Play(f, 4);
                                          f.Label1.SetCaption("0:04");
                                          Lost(f);
                                        },
                                        {{12, 7, 22, 13}, {104, 164, 384, 120}}},
                             DamageCase{"ClockStepWhileItsBandIsEmptyForAMoment",
                                        [](TForm1& f) { Play(f, 140); },
                                        [](TForm1& f) {
                                          Play(f, 0);
                                          f.Label1.SetCaption("0:01");
                                          Play(f, 140);
                                        },
                                        {{12, 7, 22, 13}}},
                             // A restart hides the banner, and the field moves up to 38 before the
                             // frame is painted: the banner's letters are still on screen where the
                             // field was (rows 164 to 190, above the bottom band), so every row
                             // that the bands' edges and the banner swept counts, 38 to 292.
                             DamageCase{"BannerHiddenBeforeItsFieldMoves",
                                        Lost,
                                        [](TForm1& f) {
                                          f.Panel2Click(f.Panel2);
                                          Play(f, 38);
                                        },
                                        {{0, 38, 688, 255}}}),
                         [](const auto& p) { return p.param.what; });

// More different damage in one step than is kept to be placed later: none of it
// is lost, however many there are.
TEST(Damage, AStepOfManyChangesLosesNone) {
  TForm1 form(testing::MeasureByCodePoints);
  form.Painted();
  std::string caption = "0:0";
  std::vector<TRect> shown;
  for (int i = 0; i < 40; ++i) {
    caption += '0';
    form.Label1.SetCaption(caption);
    shown.push_back(form.Label1.BoundsRect());  // taken at once, so each is recorded
  }
  form.Label1.SetCaption("0:00");
  const Region& damage = form.Damage();
  for (const TRect& rect : shown) {
    const auto rects = damage.Rects();
    EXPECT_TRUE(std::ranges::any_of(rects, [&](const TRect& r) { return Encloses(r, rect); }))
        << rect;
  }
}

TEST(Damage, ABuiltFormIsDamagedWhole) {
  TForm1 form(testing::MeasureByCodePoints);
  EXPECT_EQ(Damaged(form), (std::vector<TRect>{{0, 0, 688, 446}}));
  form.Painted();
  EXPECT_FALSE(form.NeedsRepaint());
  form.Invalidate();
  EXPECT_EQ(Damaged(form), (std::vector<TRect>{{0, 0, 688, 446}}));
}

// Counts what is measured, by caption.
class CountingMeasure {
 public:
  // The returned function captures this, so the counter has to outlive the form that holds it; the
  // tests declare it first.
  TextMeasure Measure() {
    return [this](std::string_view text, const TFont& font) {
      ++calls_[std::string(text)];
      return testing::MeasureByCodePoints(text, font);
    };
  }
  // Looks the text up with find, since operator[] would add an entry and can't be used in a const
  // method.
  int Calls(const std::string& text) const {
    const auto found = calls_.find(text);
    return found == calls_.end() ? 0 : found->second;
  }

 private:
  // The key is the caption alone, so one text measured in two fonts adds up in a single count.
  std::map<std::string, int> calls_;
};

TEST(LazyExtent, HiddenLabelsAreMeasuredOnlyWhenReadAndThenExactly) {
  CountingMeasure counter;
  TForm1 form(counter.Measure());
  // These captions belong to the hidden banner and to labels on the hidden Panel4, so building the
  // form must not have measured them.
  EXPECT_EQ(counter.Calls("ПРОИГРАЛ"), 0);
  EXPECT_EQ(counter.Calls("Сделано командой игры"), 0);
  EXPECT_EQ(counter.Calls("Т"), 0);

  EXPECT_EQ(form.Label2.Width(), 8 * 96 / 2);
  EXPECT_EQ(counter.Calls("ПРОИГРАЛ"), 1);
  EXPECT_EQ(form.Label2.BoundsRect(), (TRect{96, 24, 384, 120}));
  EXPECT_EQ(counter.Calls("ПРОИГРАЛ"), 1);  // kept until the next change

  // Setting the caption drops the kept extent without measuring; the read of Width below does
  // that, giving 11 * 48 = 528.
  form.Label2.SetCaption("Ещё Раз ?!?");
  EXPECT_EQ(counter.Calls("Ещё Раз ?!?"), 0);
  EXPECT_EQ(form.Label2.Width(), 11 * 96 / 2);
  form.Label6.SetFontSize(8);
  EXPECT_EQ(form.Label6.Height(), 11 + 2);
}

// Once per step, when its damage is placed, however often it changed.
TEST(LazyExtent, AShownLabelIsMeasuredWhenItsDamageIsPlaced) {
  CountingMeasure counter;
  TForm1 form(counter.Measure());
  form.Painted();
  form.Label1.SetCaption("0:01");
  form.Label1.SetCaption("0:02");
  EXPECT_EQ(counter.Calls("0:02"), 0);
  EXPECT_EQ(Damaged(form), (std::vector<TRect>{{12, 7, 22, 13}}));
  EXPECT_EQ(counter.Calls("0:01"), 0);
  EXPECT_EQ(counter.Calls("0:02"), 1);
  EXPECT_EQ(form.Label1.Width(), 22);
  EXPECT_EQ(counter.Calls("0:02"), 1);
}

// Under the about screen the clock's steps cost no measuring: nothing of it shows.
TEST(LazyExtent, ACoveredLabelIsNotMeasured) {
  CountingMeasure counter;
  TForm1 form(counter.Measure());
  About(form);
  form.Painted();
  form.Label1.SetCaption("0:01");
  EXPECT_TRUE(Damaged(form).empty());
  form.Painted();
  EXPECT_EQ(counter.Calls("0:01"), 0);
}

}  // namespace
}  // namespace quorvel
