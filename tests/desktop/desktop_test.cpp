/*
 * Checks the rules that decide where the game's window opens, how far it is enlarged and which
 * video drivers are tried, without a display: each case passes plain values to a function and
 * compares the result. Most tests are parameterised: a case struct names the inputs and the
 * expected answer, an empty fixture names the suite, one TEST_P body does the comparison and a
 * table supplies the cases. The X11 placement cases go through two steps, raw server readings into
 * a desktop and that desktop into a window position. The cases share constants only, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string_view>

#include "desktop/placement.h"
#include "desktop/scale_factor.h"
#include "desktop/video_drivers.h"
#include "desktop/x11_desktop.h"

namespace quorvel {
namespace {

// The table fills the fields by position, so their order here must match the order in the cases.
// The stored place counts from the primary monitor's corner, while the expected one is in screen
// coordinates: 136 stored with a primary starting at x = 1024 is expected at 1160.
struct PlacementCase {
  const char* name;
  ScreenPoint stored;
  Extent size;
  // In braces: the primary monitor, then the work area or nullopt, then in some cases a rectangle
  // for the whole screen, which is the last area to fall back on when the monitor is too small.
  Desktop desktop;
  ScreenPoint expected;
};

// GoogleTest finds this by argument-dependent lookup and prints it as the parameter of a failing
// case; without it the report would show the struct's raw bytes. The other case structs have
// theirs for the same reason.
std::ostream& operator<<(std::ostream& os, const PlacementCase& c) {
  return os << c.name;
}

// At the stored place 136, 186 the form ends at 136 + 688 = 824 and 186 + 446 = 632, which is why
// an 824 x 632 monitor is the exact fit in the table.
constexpr Extent kForm{688, 446};
constexpr Extent kDoubled{1376, 892};

// Empty, as nothing needs setting up; it carries the parameter type, and its name ties the TEST_P
// to its table. Each table needs a fixture of its own, even where two have similar cases.
class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, KeepsTheStoredPlaceOrMovesTheLeastIntoTheUsableArea) {
  const PlacementCase& c = GetParam();
  EXPECT_EQ(PlaceWindow(c.stored, c.size, c.desktop), c.expected);
}

// Each axis is settled by itself. On 800 x 600 the form sticks out by 824 - 800 = 24 and 632 - 600
// = 32, so it moves to 112, 154. For the work area spanning both monitors, only its part on the
// primary counts, 1024..1824 by 0..580: x is 1160 - 24 = 1136 and y is 186 - 52 = 134. An axis
// that doesn't fit the work area tries the monitor, then the screen: 446 rows exceed 440 but not
// 480, giving y = 480 - 446 = 34. If nothing is large enough, the area's left or top edge is
// taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(
        PlacementCase{"fits", {136, 186}, kForm, {{0, 0, 1280, 1024}, std::nullopt}, {136, 186}},
        PlacementCase{"fits exactly at the edges",
                      {136, 186},
                      kForm,
                      {{0, 0, 824, 632}, std::nullopt},
                      {136, 186}},
        PlacementCase{"relative to a primary monitor on the right",
                      {136, 186},
                      kForm,
                      {{1024, 0, 1280, 1024}, std::nullopt},
                      {1160, 186}},
        PlacementCase{"relative to a primary monitor left of and above the origin",
                      {136, 186},
                      kForm,
                      {{-1280, -200, 1280, 1024}, std::nullopt},
                      {-1144, -14}},
        PlacementCase{"800 x 600: up and left by what sticks out",
                      {136, 186},
                      kForm,
                      {{0, 0, 800, 600}, std::nullopt},
                      {112, 154}},
        PlacementCase{"1024 x 768 keeps the stored place",
                      {136, 186},
                      kForm,
                      {{0, 0, 1024, 768}, std::nullopt},
                      {136, 186}},
        PlacementCase{"640 x 480: too narrow goes to the left edge, height still fits",
                      {136, 186},
                      kForm,
                      {{0, 0, 640, 480}, std::nullopt},
                      {0, 34}},
        PlacementCase{"smaller than the window both ways: the area's corner",
                      {136, 186},
                      kDoubled,
                      {{100, 50, 1280, 800}, std::nullopt},
                      {100, 50}},
        PlacementCase{"doubled on a doubled screen",
                      {272, 372},
                      kDoubled,
                      {{0, 0, 2560, 1600}, std::nullopt},
                      {272, 372}},
        PlacementCase{"a panel on top and on the left pushes it in",
                      {10, 10},
                      kForm,
                      {{0, 0, 1280, 1024}, TRect{64, 32, 1216, 992}},
                      {64, 32}},
        PlacementCase{"a panel at the bottom pulls it up",
                      {136, 186},
                      kForm,
                      {{0, 0, 800, 600}, TRect{0, 0, 800, 560}},
                      {112, 114}},
        PlacementCase{"a work area spanning both monitors counts on the primary only",
                      {136, 186},
                      kForm,
                      {{1024, 0, 800, 600}, TRect{0, 0, 1824, 580}},
                      {1136, 134}},
        PlacementCase{"a work area off the primary is ignored",
                      {136, 186},
                      kForm,
                      {{0, 0, 1024, 768}, TRect{2000, 0, 100, 100}},
                      {136, 186}},
        PlacementCase{"too short for the work area: the least into the monitor",
                      {136, 186},
                      kForm,
                      {{0, 0, 800, 480}, TRect{0, 0, 800, 440}, TRect{0, 0, 1824, 768}},
                      {112, 34}},
        PlacementCase{"too large for the monitor: the least into the screen",
                      {136, 186},
                      kForm,
                      {{1500, 800, 420, 280}, std::nullopt, TRect{0, 0, 1920, 1080}},
                      {1232, 634}},
        PlacementCase{"too wide for the monitor, tall enough for its work area",
                      {136, 186},
                      kForm,
                      {{1024, 0, 400, 768}, TRect{1024, 24, 400, 744}, TRect{0, 0, 1424, 768}},
                      {736, 186}},
        PlacementCase{"larger than the screen: the screen's corner",
                      {272, 372},
                      kDoubled,
                      {{600, 0, 400, 600}, std::nullopt, TRect{0, 0, 1000, 600}},
                      {0, 0}}));

// Starts one step earlier than PlacementCase, from what the X server reports, so that interpreting
// and placing are tested together.
struct X11PlaceCase {
  const char* name;
  X11Readings readings;
  ScreenPoint expected;
};

std::ostream& operator<<(std::ostream& os, const X11PlaceCase& c) {
  return os << c.name;
}

class X11Placement : public ::testing::TestWithParam<X11PlaceCase> {};

// What any client can make an X server say, read as the game reads it: the
// window lies wholly on the screen wherever that says its monitor or work area
// is, and at the stored place where that is sound.
TEST_P(X11Placement, PutsTheWindowWhollyOnTheScreen) {
  const X11PlaceCase& c = GetParam();
  // The same path from readings to position for each case; the stored place and the form's size
  // stay fixed, so only the readings vary.
  const DesktopScreen desktop = InterpretX11(c.readings);
  const ScreenPoint at = PlaceWindow({136, 186}, kForm, desktop.desktop);
  EXPECT_EQ(at, c.expected);
  // Checked apart from the expected point, so a wrong entry in the table can't pass off a window
  // that leaves the screen. The right and bottom edges are exclusive, hence <=: at x = 1232 the
  // form ends at exactly 1920. Being an EXPECT, it runs even if the comparison above fails.
  EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + kForm.Width <= c.readings.screenWidth &&
              at.y + kForm.Height <= c.readings.screenHeight)
      << at.x << ", " << at.y << " is not wholly on the screen";
}

// Work areas are one flat list, four numbers for each desktop: left, top, width, height. The
// readings not named here keep their defaults, so the scale settings play no part. Both vectors
// are taken by value and moved on.
X11Readings FullHd(std::vector<X11Monitor> monitors, std::vector<long> workAreas = {}) {
  return {.screenWidth = 1920,
          .screenHeight = 1080,
          .monitors = std::move(monitors),
          .workAreas = std::move(workAreas)};
}

// Xlib hands a 32-bit property's values over in longs, sign-extended: a
// CARDINAL of 2^31 or more reads negative.
constexpr long kLeastCardinal32 = -2147483648L;

// The two bad monitors both end at 1920 - 688 = 1232 and 1080 - 446 = 634: a 1 x 1 monitor can't
// hold the form, and neither can the 420 x 280 part of the second one that lies on the screen, so
// the whole screen decides. The work area at 1800, 1000 is cut to 120 x 80, too small as well, but
// there the monitor is the full screen and the stored place still fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, X11Placement,
    ::testing::Values(
        X11PlaceCase{"a panel along the top keeps the stored place",
                     FullHd({}, {0, 32, 1920, 1048}),
                     {136, 186}},
        X11PlaceCase{"a 1 x 1 primary monitor in the corner",
                     FullHd({{.x = 1900, .y = 1000, .width = 1, .height = 1, .primary = true}}),
                     {1232, 634}},
        X11PlaceCase{"an 800 x 600 primary monitor reaching past the corner",
                     FullHd({{.x = 1500, .y = 800, .width = 800, .height = 600, .primary = true}}),
                     {1232, 634}},
        X11PlaceCase{"a work area reaching past the corner",
                     FullHd({}, {1800, 1000, 5000, 5000}),
                     {136, 186}},
        X11PlaceCase{"a work area that reads negative throughout is ignored",
                     FullHd({}, {-1, -1, -1, -1}),
                     {136, 186}},
        X11PlaceCase{"a work area at the least negative reading is ignored",
                     FullHd({}, {kLeastCardinal32, kLeastCardinal32, 1920, 1080}),
                     {136, 186}}));

// A factor is a whole number by which the form's width and height are multiplied.
struct FittingCase {
  const char* name;
  int wanted;
  Desktop desktop;
  int expected;
};

std::ostream& operator<<(std::ostream& os, const FittingCase& c) {
  return os << c.name;
}

class Fitting : public ::testing::TestWithParam<FittingCase> {};

TEST_P(Fitting, LowersTheFactorUntilTheWindowFitsTheUsableArea) {
  // The form's unscaled size is passed; the function under test does the multiplying.
  EXPECT_EQ(FittingFactor(GetParam().wanted, kForm, GetParam().desktop), GetParam().expected);
}

// The doubled form needs 1376 x 892, so one row or column less brings the factor down to 1. The
// work area counts, not just the monitor: 880 rows are too few, 1048 are enough. From a wish of 4
// on 2560 x 1600, 4 * 688 = 2752 is too wide, while 3 gives 2064 x 1338, which fits. The result
// stays at least 1 even where the plain form doesn't fit, as on 640 x 480.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fitting,
    ::testing::Values(
        FittingCase{"doubled on a doubled screen", 2, {{0, 0, 2560, 1600}, std::nullopt}, 2},
        FittingCase{"doubled exactly fits", 2, {{0, 0, 1376, 892}, std::nullopt}, 2},
        FittingCase{"one row too few", 2, {{0, 0, 1376, 891}, std::nullopt}, 1},
        FittingCase{"one column too few", 2, {{0, 0, 1375, 892}, std::nullopt}, 1},
        FittingCase{
            "a panel takes the rows it needs", 2, {{0, 0, 1920, 1080}, TRect{0, 0, 1920, 880}}, 1},
        FittingCase{"a panel leaves enough", 2, {{0, 0, 1920, 1080}, TRect{0, 32, 1920, 1048}}, 2},
        FittingCase{
            "the largest that fits below the wish", 4, {{0, 0, 2560, 1600}, std::nullopt}, 3},
        FittingCase{"never below 1 on a tiny screen", 3, {{0, 0, 640, 480}, std::nullopt}, 1},
        FittingCase{"a wish below 1 is 1", 0, {{0, 0, 2560, 1600}, std::nullopt}, 1}));

struct FactorCase {
  const char* name;
  // The setting as text, since it may hold something that isn't a number; nullopt means it isn't
  // set at all.
  std::optional<std::string_view> gdkScale;
  std::optional<double> dpi;
  int expected;
};

std::ostream& operator<<(std::ostream& os, const FactorCase& c) {
  return os << c.name;
}

class X11Factor : public ::testing::TestWithParam<FactorCase> {};

TEST_P(X11Factor, ComesFromGdkScaleElseXftDpi) {
  EXPECT_EQ(X11ScaleFactor(GetParam().gdkScale, GetParam().dpi), GetParam().expected);
}

// The dpi is divided by 96 and rounded to the nearest whole number, a half upwards: 143 / 96 is
// about 1.49 and gives 1, 144 / 96 = 1.5 gives 2. The result is kept within 1..8, so 9600 dpi, a
// hundredfold, gives 8. A GDK_SCALE that isn't a positive whole number doesn't count as 1 but
// hands the choice back to the dpi, which is why "1.5" beside 192 dpi gives 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, X11Factor,
    ::testing::Values(FactorCase{"nothing set", std::nullopt, std::nullopt, 1},
                      FactorCase{"96 dpi", std::nullopt, 96.0, 1},
                      FactorCase{"192 dpi", std::nullopt, 192.0, 2},
                      FactorCase{"143 dpi rounds down", std::nullopt, 143.0, 1},
                      FactorCase{"144 dpi is half way and rounds up", std::nullopt, 144.0, 2},
                      FactorCase{"288 dpi", std::nullopt, 288.0, 3},
                      FactorCase{"below 96 dpi stays 1", std::nullopt, 40.0, 1},
                      FactorCase{"absurd dpi is capped", std::nullopt, 9600.0, 8},
                      FactorCase{"GDK_SCALE wins over the dpi", "1", 192.0, 1},
                      FactorCase{"GDK_SCALE alone", "2", std::nullopt, 2},
                      FactorCase{"GDK_SCALE not whole is ignored", "1.5", 192.0, 2},
                      FactorCase{"GDK_SCALE zero is ignored", "0", 192.0, 2},
                      FactorCase{"GDK_SCALE empty is ignored", "", std::nullopt, 1},
                      FactorCase{"GDK_SCALE not a number is ignored", "two", 96.0, 1}));

// The scales Windows offers in its display settings, as dots per inch.
TEST(DpiFactor, RoundsTheChosenScaleToAWholeFactor) {
  // 120 / 96 = 1.25 goes down to 1, 168 / 96 = 1.75 and 240 / 96 = 2.5 go up to 2 and 3. Zero,
  // negative and NaN readings must give 1; NaN needs its own case because every ordered comparison
  // with it is false, so it can slip past a plain range check, and converting it to int is
  // undefined.
  const struct {
    double dpi;
    int expected;
  } cases[] = {
      {96, 1},  {120, 1}, {144, 2}, {168, 2}, {192, 2},
      {240, 3}, {288, 3}, {0, 1},   {-96, 1}, {std::numeric_limits<double>::quiet_NaN(), 1}};
  for (const auto& c : cases)
    EXPECT_EQ(DpiScaleFactor(c.dpi), c.expected) << c.dpi << " dpi";
}

TEST(FormScale, PutsAPointerInTheFormPixelItLiesInsideAndOutsideTheWindow) {
  // The extremes of int are used below because rounding down by negating first would overflow on
  // the least value.
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    int x, y, factor, formX, formY;
  };
  // Coordinates are divided rounding down, not towards zero as C++ division does. At factor 2 a
  // pointer at -1 must land on -1; plain division would give 0 and put a pointer outside the
  // window onto the form's first column. Likewise -7 at factor 3 gives -3, not -2. At the extreme,
  // -2147483648 / 3 and -2147483647 / 3 lie on either side of -715827882.5, yet both round down to
  // -715827883.
  for (const Case& c :
       {Case{0, 0, 1, 0, 0}, Case{687, 445, 1, 687, 445}, Case{-3, -1, 1, -3, -1},
        Case{1, 3, 2, 0, 1}, Case{1375, 891, 2, 687, 445}, Case{1376, 892, 2, 688, 446},
        Case{-1, -2, 2, -1, -1}, Case{-3, -4, 2, -2, -2}, Case{8, -7, 3, 2, -3},
        // The farthest a held button can report, where a negation would overflow.
        Case{kMin, kMax, 1, kMin, kMax}, Case{kMin, kMax, 2, kMin / 2, kMax / 2},
        Case{kMin, kMin + 1, 3, -715827883, -715827883}}) {
    // Two clicks rather than one, so a conversion that dropped the count and fell back on a
    // different value would show.
    const PointerEvent in{.kind = PointerEvent::Kind::Press, .x = c.x, .y = c.y, .clicks = 2};
    // Pixels are set to twice the coordinates on purpose: pointer events come in window
    // coordinates, and dividing by the wrong one of the two factors would give a different point.
    const PointerEvent out = FormScale{.coordinates = c.factor, .pixels = 2 * c.factor}.ToForm(in);
    EXPECT_EQ(out.x, c.formX) << c.x << " at " << c.factor;
    EXPECT_EQ(out.y, c.formY) << c.y << " at " << c.factor;
    // Only the position may change; the kind and the click count must pass through.
    EXPECT_EQ(out.kind, in.kind);
    EXPECT_EQ(out.clicks, in.clicks);
  }
}

// A surface of any size, a last partial form pixel included, and SDL's two
// widths of one window, however odd they come (a window not yet sized, a
// compositor giving fewer pixels than coordinates).
TEST(FormScale, CountsFormPixelsOfASurfaceAndPixelsPerWindowCoordinate) {
  // Surface sizes round up, so that a partly visible form pixel is still counted: 1377 / 2 gives
  // 689 and 891 / 2 gives 446. The third case shows that no columns stay none, while a single row
  // at factor 3 still counts as one.
  EXPECT_EQ(FormScale::Whole(2).FormOfPixels(1376, 892), (TRect{0, 0, 688, 446}));
  EXPECT_EQ(FormScale::Whole(2).FormOfPixels(1377, 891), (TRect{0, 0, 689, 446}));
  EXPECT_EQ(FormScale::Whole(3).FormOfPixels(0, 1), (TRect{0, 0, 0, 1}));
  // The other direction is exact: position and extent are both multiplied by the factor.
  EXPECT_EQ(FormScale::Whole(2).ToPixels(TRect{3, 4, 5, 6}), (TRect{6, 8, 10, 12}));
  // The ratio goes to the nearest whole number and never below 1: 1377 / 688 is just over 2 and
  // gives 2, 344 / 688 is a half and gives 1. Zero or negative coordinates must also give 1,
  // without a division by zero.
  const struct {
    int coordinates, pixels, expected;
  } widths[] = {{688, 688, 1}, {688, 1376, 2}, {688, 2064, 3}, {688, 1377, 2},
                {688, 344, 1}, {0, 1376, 1},   {-1, 1376, 1},  {688, 0, 1}};
  for (const auto& w : widths)
    EXPECT_EQ(FormScale::PixelsPerCoordinate(w.coordinates, w.pixels), w.expected)
        << w.coordinates << " coordinates, " << w.pixels << " pixels";
}

// Looks at the interpreted desktop itself, before any window is placed on it.
struct X11Case {
  const char* name;
  X11Readings readings;
  Desktop expected;
  // Last and with a default, so only the cases about scaling need to name it.
  int factor = 1;
};

std::ostream& operator<<(std::ostream& os, const X11Case& c) {
  return os << c.name;
}

class X11Desktop : public ::testing::TestWithParam<X11Case> {};

TEST_P(X11Desktop, TrustsOnlyValuesThatLieOnTheScreen) {
  const X11Case& c = GetParam();
  const DesktopScreen got = InterpretX11(c.readings);
  // Compared field by field: the whole-screen rectangle that some placement cases pass isn't
  // compared here, so the expected desktops below can leave it out.
  EXPECT_EQ(got.desktop.primary, c.expected.primary);
  EXPECT_EQ(got.desktop.workArea, c.expected.workArea);
  EXPECT_EQ(got.factor, c.factor);
}

// A CARDINAL of all ones read unsigned; Xlib itself hands it over as -1.
constexpr long kAllOnes32 = 4294967295;
// Must stay equal to the size that Screen() reports, as it is the expected primary wherever no
// monitor is usable.
constexpr TRect kScreen{0, 0, 1280, 1024};
// Together with kRightPrimary this splits the screen into halves, 0..639 and 640..1279. Not being
// primary, it is chosen only when no usable monitor is.
const X11Monitor kLeft{.x = 0, .y = 0, .width = 640, .height = 1024};
const X11Monitor kRightPrimary{.x = 640, .y = 0, .width = 640, .height = 1024, .primary = true};
// Marked primary yet wholly outside the 1280 x 1024 screen, to show that the mark alone doesn't
// get a monitor chosen.
const X11Monitor kFarOff{.x = 5000, .y = 5000, .width = 1024, .height = 768, .primary = true};
// Two desktops' work areas, one after the other; they differ in top and height, so a result shows
// which of the two was picked.
const std::vector<long> kTwoAreas{0, 0, 1280, 1000, 0, 30, 1280, 994};

// The current desktop is a list like the work areas, so that an empty one can stand for a server
// that doesn't report it.
X11Readings Screen(std::vector<X11Monitor> monitors = {}, std::vector<long> workAreas = {},
                   std::vector<long> current = {}) {
  return {.screenWidth = 1280,
          .screenHeight = 1024,
          .monitors = std::move(monitors),
          .workAreas = std::move(workAreas),
          .currentDesktop = std::move(current)};
}

// The desktop number picks a group of four values: with 1, the values at 4..7 are used. A number
// that is missing, negative or past the last complete group falls back to the first. Rectangles
// are cut to the screen: the monitor at 1000, -24 of 1024 x 768 keeps 1280 - 1000 = 280 columns
// and 768 - 24 = 744 rows. An oversized work area is cut too, 4000 wide becoming 1180, but one of
// 4294967295 is dropped altogether. A screen without size becomes 1 x 1, so later steps always
// have an area.
INSTANTIATE_TEST_SUITE_P(
    Cases, X11Desktop,
    ::testing::Values(
        X11Case{"nothing but the screen", Screen(), {kScreen, std::nullopt}},
        X11Case{"the primary monitor",
                Screen({kLeft, kRightPrimary}),
                {{640, 0, 640, 1024}, std::nullopt}},
        X11Case{"the first without a primary",
                Screen({kLeft, {.x = 640, .width = 640, .height = 1024}}),
                {{0, 0, 640, 1024}, std::nullopt}},
        X11Case{"a primary monitor off the screen is ignored",
                Screen({kLeft, kFarOff}),
                {{0, 0, 640, 1024}, std::nullopt}},
        X11Case{"only a monitor off the screen: the whole screen",
                Screen({kFarOff}),
                {kScreen, std::nullopt}},
        X11Case{"a monitor partly off the screen: its part on it",
                Screen({{.x = 1000, .y = -24, .width = 1024, .height = 768, .primary = true}}),
                {{1000, 0, 280, 744}, std::nullopt}},
        X11Case{"a monitor without area is ignored",
                Screen({{.x = 10, .y = 10, .width = 0, .height = 768, .primary = true},
                        {.x = 10, .y = 10, .width = 800, .height = -1}}),
                {kScreen, std::nullopt}},
        X11Case{"the current desktop's work area",
                Screen({}, kTwoAreas, {1}),
                {kScreen, TRect{0, 30, 1280, 994}}},
        X11Case{"no current desktop: the first",
                Screen({}, kTwoAreas),
                {kScreen, TRect{0, 0, 1280, 1000}}},
        X11Case{"a current desktop of all ones: the first",
                Screen({}, kTwoAreas, {kAllOnes32}),
                {kScreen, TRect{0, 0, 1280, 1000}}},
        X11Case{"a current desktop past the areas: the first",
                Screen({}, kTwoAreas, {2}),
                {kScreen, TRect{0, 0, 1280, 1000}}},
        X11Case{"a negative current desktop: the first",
                Screen({}, kTwoAreas, {-1}),
                {kScreen, TRect{0, 0, 1280, 1000}}},
        X11Case{"an incomplete second area does not count",
                Screen({}, {0, 0, 1280, 1000, 0, 30}, {1}),
                {kScreen, TRect{0, 0, 1280, 1000}}},
        X11Case{"fewer than four values: no work area",
                Screen({}, {0, 0, 1280}),
                {kScreen, std::nullopt}},
        X11Case{"a stale work area off the screen is ignored",
                Screen({}, {5000, 5000, 1280, 1000}),
                {kScreen, std::nullopt}},
        X11Case{"a work area wider than X11 allows is ignored",
                Screen({}, {100, 24, kAllOnes32, 1000}),
                {kScreen, std::nullopt}},
        X11Case{"a work area reaching past the screen is cut at its edge",
                Screen({}, {100, 24, 4000, 4000}),
                {kScreen, TRect{100, 24, 1180, 1000}}},
        X11Case{"a screen of no size is one pixel",
                {.screenWidth = 0, .screenHeight = -5},
                {{0, 0, 1, 1}, std::nullopt}},
        X11Case{"Xft.dpi",
                {.screenWidth = 2560, .screenHeight = 1600, .xftDpi = 192.0},
                {{0, 0, 2560, 1600}, std::nullopt},
                2},
        X11Case{"GDK_SCALE over Xft.dpi",
                {.screenWidth = 2560, .screenHeight = 1600, .xftDpi = 192.0, .gdkScale = "3"},
                {{0, 0, 2560, 1600}, std::nullopt},
                3}));

struct DriverCase {
  const char* name;
  // Filled by field name in the table; C++20 wants those names in declaration order, so reordering
  // the struct's fields would break the cases. Fields not named count as not set.
  DisplayEnvironment environment;
  // Driver names separated by commas, the one to try first in front.
  std::string_view expected;
};

std::ostream& operator<<(std::ostream& os, const DriverCase& c) {
  return os << c.name;
}

class DriverOrder : public ::testing::TestWithParam<DriverCase> {};

TEST_P(DriverOrder, TriesOnlyTheWindowSystemsTheDesktopHas) {
  EXPECT_EQ(VideoDriverOrder(GetParam().environment), GetParam().expected);
}

// X counts when a display is named. Wayland needs a name with a runtime directory, an absolute
// path, or a socket handed over. With both present X goes first, except under sway, and sway only
// changes the order: its socket doesn't make an unreachable Wayland appear in the list. The
// desktop's name is a colon-separated list matched by whole entries, so "wlroots:sway" counts and
// "swaylike" doesn't. A driver chosen by the user replaces all of this and is passed on as it
// stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverOrder,
    ::testing::Values(
        DriverCase{"nothing", {}, ""}, DriverCase{"X only", {.display = ":0"}, "x11"},
        DriverCase{"Wayland only",
                   {.waylandDisplay = "wayland-0", .runtimeDir = "/run/user/1000"},
                   "wayland"},
        DriverCase{"both: X first, as SDL 2 does",
                   {.display = ":0", .waylandDisplay = "wayland-0", .runtimeDir = "/run/user/1"},
                   "x11,wayland"},
        DriverCase{"both on a desktop that keeps X windows at their place",
                   {.display = ":0",
                    .waylandDisplay = "wayland-0",
                    .runtimeDir = "/run/user/1",
                    .currentDesktop = "ubuntu:GNOME"},
                   "x11,wayland"},
        DriverCase{"both under sway, known by its socket: Wayland first",
                   {.display = ":0",
                    .waylandDisplay = "wayland-1",
                    .runtimeDir = "/run/user/1",
                    .swaySocket = "/run/user/1/sway-ipc.1.9.sock"},
                   "wayland,x11"},
        DriverCase{"both under sway, known by one of the desktop's names: Wayland first",
                   {.display = ":0",
                    .waylandDisplay = "wayland-1",
                    .runtimeDir = "/run/user/1",
                    .currentDesktop = "wlroots:sway"},
                   "wayland,x11"},
        DriverCase{"a desktop name that only begins with sway's is another's",
                   {.display = ":0",
                    .waylandDisplay = "wayland-1",
                    .runtimeDir = "/run/user/1",
                    .currentDesktop = "swaylike"},
                   "x11,wayland"},
        DriverCase{"sway's socket without a reachable compositor: X alone",
                   {.display = ":0", .waylandDisplay = "wayland-1", .swaySocket = "/tmp/s.sock"},
                   "x11"},
        DriverCase{"sway's socket without an X display: Wayland alone",
                   {.waylandDisplay = "wayland-1",
                    .runtimeDir = "/run/user/1",
                    .swaySocket = "/tmp/s.sock"},
                   "wayland"},
        DriverCase{
            "a Wayland name without a runtime directory", {.waylandDisplay = "wayland-0"}, ""},
        DriverCase{"a runtime directory without a Wayland name", {.runtimeDir = "/run/user/1"}, ""},
        DriverCase{"an absolute Wayland path needs no runtime directory",
                   {.waylandDisplay = "/tmp/w/wayland-1"},
                   "wayland"},
        DriverCase{"a Wayland socket handed over", {.waylandSocket = "5"}, "wayland"},
        DriverCase{
            "the user's choice stands", {.videoDriver = "wayland", .display = ":0"}, "wayland"},
        DriverCase{"the user's choice stands under sway",
                   {.videoDriver = "x11",
                    .display = ":0",
                    .waylandDisplay = "wayland-1",
                    .runtimeDir = "/run/user/1",
                    .swaySocket = "/tmp/s.sock"},
                   "x11"},
        DriverCase{
            "the user's choice stands without any display", {.videoDriver = "dummy"}, "dummy"}));

}  // namespace
}  // namespace quorvel
