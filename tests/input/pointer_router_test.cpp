#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "input/pointer_router.h"
#include "rules/form1.h"
#include "tests/capitals_wide.h"

namespace quorvel {
namespace {

// The real game form with a router over it, driven as the window's loop would.
struct Game {
  TForm1 form{testing::CapitalsWide};
  PointerRouter router{form};

  void Send(PointerEvent event) { router.Handle(event); }
  void Move(int x, int y) { Send({.kind = PointerEvent::Kind::Move, .x = x, .y = y}); }
  void Press(int x, int y, int clicks = 1, PointerButton button = PointerButton::Left) {
    Send({.kind = PointerEvent::Kind::Press, .x = x, .y = y, .button = button, .clicks = clicks});
  }
  void Release(int x, int y, PointerButton button = PointerButton::Left) {
    Send({.kind = PointerEvent::Kind::Release, .x = x, .y = y, .button = button});
  }
  void Click(int x, int y, int clicks = 1) {
    Press(x, y, clicks);
    Release(x, y);
  }
  void LeaveWindow() { Send({.kind = PointerEvent::Kind::LeftWindow}); }
  TControl* Captured() const { return router.Captured(); }
  TControl* Hovered() const { return router.Hovered(); }

  bool Lost() const { return !form.Timer1.Enabled() && form.Label2.Visible(); }
  bool Playing() const { return form.Timer1.Enabled() && !form.Label2.Visible(); }
  // A game in play for a second: the clock reads 0:10 and the field has moved.
  void PlayOneSecond() { form.AdvanceTo(1000); }
  // Points on the field and on the bottom band wherever the field lies now.
  int FieldX() const { return form.Panel2.Left() + 300; }
  int FieldY() const { return form.Panel2.Top() + 76; }
  int BandY() const { return form.Panel3.Top() + 70; }
  void LoseOnABand() { Move(FieldX(), BandY()); }
};

class Routing : public ::testing::Test, public Game {};

// Counts the raisings of a bound event and still runs what it was bound to.
void Count(TNotifyEvent& event, int& count) {
  event = [&count, bound = event](TComponent& sender) {
    ++count;
    if (bound)
      bound(sender);
  };
}

struct Received {
  std::string name;
  int x = 0;
  int y = 0;
  bool leftHeld = false;
  friend bool operator==(const Received&, const Received&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Received& r) {
    return os << r.name << " " << r.x << "," << r.y << (r.leftHeld ? " held" : "");
  }
};

void Record(TControl& control, std::vector<Received>& log) {
  control.OnMouseMove = [&log](TComponent& sender, TShiftState shift, int x, int y) {
    log.push_back({sender.Name(), x, y, shift.Left});
  };
}

std::string NameAt(const TForm& form, int x, int y) {
  const TControl* control = ControlAt(form, x, y);
  return control == nullptr ? "nobody" : control->Name();
}

// ---- Hit-testing ----

enum class Scene { Playing, BannerShown, LongBanner, AboutShown };

struct HitCase {
  Scene scene;
  int x;
  int y;
  std::string_view expected;
};

TEST(ControlAt, FindsTheTopMostVisibleControlAndSkipsHiddenOnes) {
  const std::vector<HitCase> cases = {
      // Labels before the band that holds them, edges included.
      {Scene::Playing, 15, 10, "Label1"},
      {Scene::Playing, 24, 17, "Label1"},
      {Scene::Playing, 25, 10, "Panel1"},
      {Scene::Playing, 675, 12, "Label3"},
      {Scene::Playing, 620, 10, "Label4"},
      {Scene::Playing, 480, 15, "Label5"},
      {Scene::Playing, 0, 0, "Panel1"},
      // The stored bands and the bare background between and beside them.
      {Scene::Playing, 300, 139, "Panel1"},
      {Scene::Playing, 300, 140, "Form1"},
      {Scene::Playing, 300, 143, "Form1"},
      {Scene::Playing, 300, 144, "Panel2"},
      {Scene::Playing, 7, 200, "Form1"},
      {Scene::Playing, 8, 200, "Panel2"},
      {Scene::Playing, 680, 200, "Panel2"},
      {Scene::Playing, 681, 200, "Form1"},
      {Scene::Playing, 300, 296, "Panel2"},
      {Scene::Playing, 300, 297, "Form1"},
      {Scene::Playing, 300, 304, "Panel3"},
      {Scene::Playing, 300, 443, "Panel3"},
      {Scene::Playing, 300, 444, "Form1"},
      {Scene::Playing, 687, 445, "Form1"},
      // The hidden banner's place belongs to the field.
      {Scene::Playing, 300, 200, "Panel2"},
      // Only the client area counts, although the bands reach column 688.
      {Scene::Playing, 688, 50, "nobody"},
      {Scene::Playing, -1, 50, "nobody"},
      {Scene::Playing, 300, -1, "nobody"},
      {Scene::Playing, 300, 446, "nobody"},
      {Scene::BannerShown, 300, 200, "Label2"},
      {Scene::BannerShown, 104, 168, "Label2"},
      {Scene::BannerShown, 103, 168, "Panel2"},
      {Scene::BannerShown, 583, 263, "Label2"},
      {Scene::BannerShown, 584, 200, "Panel2"},
      {Scene::BannerShown, 300, 264, "Panel2"},
      // A label reaching past its panel is cut off at the panel's edge.
      {Scene::LongBanner, 600, 200, "Label2"},
      {Scene::LongBanner, 684, 200, "Form1"},
      // The about screen covers everything; on it "Т" lies above the circle.
      {Scene::AboutShown, 15, 10, "Panel4"},
      {Scene::AboutShown, 300, 300, "Panel4"},
      {Scene::AboutShown, 300, 200, "Label10"},
      {Scene::AboutShown, 687, 445, "Panel4"},
      {Scene::AboutShown, 640, 30, "Label12"},
      {Scene::AboutShown, 663, 71, "Label12"},
      {Scene::AboutShown, 664, 30, "Shape1"},
      {Scene::AboutShown, 630, 72, "Shape1"},
      {Scene::AboutShown, 608, 8, "Shape1"},
      {Scene::AboutShown, 607, 8, "Panel4"},
      {Scene::AboutShown, 200, 30, "Label8"},
      {Scene::AboutShown, 688, 0, "nobody"},
  };
  for (const HitCase& c : cases) {
    TForm1 form(testing::CapitalsWide);
    switch (c.scene) {
      case Scene::Playing:
        break;
      case Scene::BannerShown:
        form.Label2.SetVisible(true);
        break;
      case Scene::LongBanner:
        form.Label2.SetVisible(true);
        form.Label2.SetCaption("ПРОИГРАЛ ПРОИГРАЛ");
        break;
      case Scene::AboutShown:
        form.Panel4.SetVisible(true);
        break;
    }
    EXPECT_EQ(NameAt(form, c.x, c.y), c.expected) << c.x << "," << c.y;
  }
}

// The game's form has no parent holding both kinds, so a small one shows it.
TEST(ControlAt, APanelLiesAboveALabelOnTheSameParentWhateverTheCreationOrder) {
  static const std::array components{
      ComponentDescription{.Name = "Panel",
                           .Kind = ComponentKind::Panel,
                           .Parent = "Mixed",
                           .Bounds = {0, 0, 50, 50}},
      ComponentDescription{.Name = "Label",
                           .Kind = ComponentKind::Label,
                           .Parent = "Mixed",
                           .Bounds = {20, 20, 0, 0},
                           .Caption = "later"},
  };
  const FormDescription mixed{
      .Name = "Mixed", .ClientWidth = 100, .ClientHeight = 100, .Components = components};
  const TForm form(mixed, [](std::string_view, const TFont&) { return Extent{50, 50}; });
  EXPECT_EQ(NameAt(form, 30, 30), "Panel");
  EXPECT_EQ(NameAt(form, 60, 60), "Label");
  EXPECT_EQ(NameAt(form, 80, 10), "Mixed");
}

// ---- Movement ----

struct MoveCase {
  int x;
  int y;
  bool loses;
};

// Every point a movement can land on in the stored layout, and whether it loses.
const std::vector<MoveCase>& StoredLayoutMoves() {
  static const std::vector<MoveCase> cases = {
      // The clock, the close mark, the best result and its heading are safe...
      {15, 10, false},
      {675, 12, false},
      {620, 10, false},
      {480, 15, false},
      // ...the black band around them is not.
      {40, 10, true},
      {25, 10, true},
      {600, 15, true},
      {650, 12, true},
      {684, 12, true},
      {300, 100, true},
      {300, 350, true},
      // The aqua strips beside the field are background.
      {0, 200, true},
      {7, 200, true},
      {681, 200, true},
      {687, 200, true},
      // The rows of bare background between and below the bands.
      {300, 140, true},
      {300, 143, true},
      {300, 297, true},
      {300, 303, true},
      {300, 444, true},
      {300, 445, true},
      // The field, corners included.
      {8, 144, false},
      {680, 296, false},
      {300, 200, false},
      // Outside the client area nothing receives the movement.
      {688, 50, false},
      {-1, 200, false},
      {300, 446, false},
      {300, -5, false},
  };
  return cases;
}

TEST(Movement, LosesExactlyOverTheBandsAndTheBareBackground) {
  for (const MoveCase& c : StoredLayoutMoves()) {
    Game game;
    game.Move(c.x, c.y);
    EXPECT_EQ(game.Lost(), c.loses) << c.x << "," << c.y;
    EXPECT_EQ(game.Playing(), !c.loses) << c.x << "," << c.y;
  }
}

TEST(Movement, NothingLosesWhileTheAboutScreenIsShownAndTheGameCountsOn) {
  for (const MoveCase& c : StoredLayoutMoves()) {
    Game game;
    game.Click(15, 10);
    ASSERT_TRUE(game.form.Panel4.Visible());
    game.Move(c.x, c.y);
    game.form.AdvanceTo(500);
    EXPECT_TRUE(game.Playing()) << c.x << "," << c.y;
    EXPECT_EQ(game.form.Label1.Caption(), "0:05");
  }
}

TEST_F(Routing, EachMovementGoesToTheControlUnderThePointerRelativeToIt) {
  std::vector<Received> log;
  for (TControl* control : std::vector<TControl*>{&form, &form.Panel1, &form.Panel2, &form.Panel3,
                                                  &form.Label1, &form.Label2}) {
    Record(*control, log);
  }
  Move(15, 10);    // the clock takes it, its band does not
  Move(300, 50);   // the top band
  Move(10, 310);   // the bottom band
  Move(3, 200);    // the background beside the field
  Move(300, 200);  // the field; the banner is hidden
  Move(688, 50);   // outside the client area: nobody
  for (int i = 0; i < 3; ++i) {
    Move(100, 20);  // every single movement counts, even without moving
  }
  const std::vector<Received> expected = {
      {"Label1", 3, 3},    {"Panel1", 300, 50}, {"Panel3", 10, 6},   {"Form1", 3, 200},
      {"Panel2", 292, 56}, {"Panel1", 100, 20}, {"Panel1", 100, 20}, {"Panel1", 100, 20},
  };
  EXPECT_EQ(log, expected);
}

// ---- Capture ----

TEST_F(Routing, TheHolderOfTheCaptureGetsEveryMovementWhereverThePointerIs) {
  std::vector<Received> log;
  Record(form.Panel1, log);
  Record(form.Panel2, log);
  Record(form, log);
  Press(300, 200);
  ASSERT_EQ(Captured(), &form.Panel2);
  Move(300, 50);
  Move(3, 200);
  Move(900, -20);
  Release(300, 50);
  EXPECT_EQ(Captured(), nullptr);
  Move(300, 50);
  const std::vector<Received> expected = {
      {"Panel2", 292, -94, true},
      {"Panel2", -5, 56, true},
      {"Panel2", 892, -164, true},
      {"Panel1", 300, 50, false},
  };
  EXPECT_EQ(log, expected);
}

enum class ReleaseOver { Field, Band, Background, Outside };

class HeldPressOnTheField : public ::testing::TestWithParam<ReleaseOver>, public Game {};

TEST_P(HeldPressOnTheField, LosesNothingAndRestartsOnlyWhenReleasedOverTheField) {
  PlayOneSecond();
  ASSERT_EQ(form.Label1.Caption(), "0:10");
  const int x = FieldX();
  const int y = FieldY();
  Press(x, y);
  Move(x, BandY());
  Move(3, y);
  Move(900, 900);
  EXPECT_TRUE(Playing());
  EXPECT_EQ(form.ClockLow, 10);

  const ReleaseOver over = GetParam();
  switch (over) {
    case ReleaseOver::Field:
      Release(x, y);
      break;
    case ReleaseOver::Band:
      Release(x, BandY());
      break;
    case ReleaseOver::Background:
      Release(3, y);
      break;
    case ReleaseOver::Outside:
      Release(900, 900);
      break;
  }
  EXPECT_EQ(Captured(), nullptr);
  if (over == ReleaseOver::Field) {
    EXPECT_EQ(form.ClockHigh, 0);
    EXPECT_EQ(form.ClockLow, 0);
    EXPECT_EQ(form.Label4.Caption(), "0:10");
  } else {
    EXPECT_EQ(form.ClockLow, 10);
    EXPECT_EQ(form.Label4.Caption(), "0:00");
  }
  // The capture is over: the next movement over a band loses again.
  Move(x, BandY());
  EXPECT_TRUE(Lost());
}

INSTANTIATE_TEST_SUITE_P(Releases, HeldPressOnTheField,
                         ::testing::Values(ReleaseOver::Field, ReleaseOver::Band,
                                           ReleaseOver::Background, ReleaseOver::Outside),
                         [](const ::testing::TestParamInfo<ReleaseOver>& param) {
                           switch (param.param) {
                             case ReleaseOver::Field:
                               return "OverTheField";
                             case ReleaseOver::Band:
                               return "OverABand";
                             case ReleaseOver::Background:
                               return "OverTheBackground";
                             case ReleaseOver::Outside:
                               return "OutsideTheWindow";
                           }
                           return "Unknown";
                         });

TEST_F(Routing, APressOnABandKeepsLosingOverTheField) {
  Press(300, 350);
  EXPECT_TRUE(Playing());  // a press is no movement
  Move(300, 200);
  EXPECT_TRUE(Lost());
}

// ---- Clicks ----

struct ClickRun {
  std::vector<int> presses;  // the `clicks` count of each press, released in place
  int fieldClicks;
};

TEST(Clicks, APressCompletingADoubleClickTakesTheCaptureButClicksNothing) {
  const std::vector<ClickRun> runs = {
      {{1}, 1}, {{1, 2}, 1}, {{1, 2, 3}, 2}, {{1, 2, 3, 4}, 2}, {{2}, 0},
  };
  for (const ClickRun& run : runs) {
    Game game;
    int clicks = 0;
    Count(game.form.Panel2.OnClick, clicks);
    for (const int count : run.presses) {
      game.Press(300, 200, count);
      EXPECT_EQ(game.Captured(), &game.form.Panel2) << count;
      game.Release(300, 200);
    }
    EXPECT_EQ(clicks, run.fieldClicks) << run.presses.size() << " presses";
  }
}

TEST_F(Routing, ADoubleClickOnTheFieldRestartsOnce) {
  PlayOneSecond();
  int restarts = 0;
  Count(form.Panel2.OnClick, restarts);
  Click(FieldX(), FieldY(), 1);
  form.AdvanceTo(1100);  // a second restart would now offer 0:01
  Press(FieldX(), FieldY(), 2);
  // Held after the double-click press, the field still holds the capture.
  Move(FieldX(), BandY());
  Release(FieldX(), FieldY());
  EXPECT_EQ(restarts, 1);
  EXPECT_TRUE(Playing());
  EXPECT_EQ(form.ClockLow, 1);
  EXPECT_EQ(form.Label4.Caption(), "0:10");
}

TEST(Clicks, RightAndMiddleButtonsDoNothing) {
  for (const PointerButton button : {PointerButton::Right, PointerButton::Middle}) {
    Game game;
    game.PlayOneSecond();
    struct Spot {
      int x;
      int y;
    };
    // The clock, the close mark and the field.
    for (const Spot at : {Spot{15, 10}, Spot{675, 12}, Spot{game.FieldX(), game.FieldY()}}) {
      game.Press(at.x, at.y, 1, button);
      EXPECT_EQ(game.Captured(), nullptr);
      game.Release(at.x, at.y, button);
    }
    EXPECT_FALSE(game.form.Panel4.Visible());
    EXPECT_FALSE(game.form.Closed());
    EXPECT_EQ(game.form.ClockLow, 10);
    // Held over the field, such a button captures nothing: a band still loses.
    game.Press(game.FieldX(), game.FieldY(), 1, button);
    game.Move(game.FieldX(), game.BandY());
    EXPECT_TRUE(game.Lost());
  }
}

TEST_F(Routing, TheClockOpensTheAboutScreenAndItsMarkClosesIt) {
  Click(15, 10);
  ASSERT_TRUE(form.Panel4.Visible());
  Click(670, 40);  // the circle beside "Т"
  Click(200, 30);  // the title
  EXPECT_TRUE(form.Panel4.Visible());
  Click(640, 30);
  EXPECT_FALSE(form.Panel4.Visible());
  EXPECT_TRUE(Playing());
}

TEST_F(Routing, ACloseMarkClickClosesTheForm) {
  Click(675, 12);
  EXPECT_TRUE(form.Closed());
}

TEST_F(Routing, AReleaseAwayFromThePressedControlClicksNothing) {
  Press(15, 10);
  Release(40, 10);  // the band beside the clock
  Press(675, 12);
  Release(620, 10);  // the best result
  Press(675, 12);
  Release(675, 30);  // just below the close mark
  EXPECT_FALSE(form.Panel4.Visible());
  EXPECT_FALSE(form.Closed());
  EXPECT_TRUE(Playing());  // releasing is no movement
}

TEST_F(Routing, AHiddenBannerLeavesItsPlaceToTheField) {
  int fieldClicks = 0;
  int bannerClicks = 0;
  Count(form.Panel2.OnClick, fieldClicks);
  Count(form.Label2.OnClick, bannerClicks);
  Click(300, 200);
  EXPECT_EQ(fieldClicks, 1);
  EXPECT_EQ(bannerClicks, 0);
  LoseOnABand();
  Click(300, 200);
  EXPECT_EQ(fieldClicks, 1);
  EXPECT_EQ(bannerClicks, 1);
  EXPECT_TRUE(Playing());
}

TEST_F(Routing, AHolderThatStopsShowingGetsNeitherMovementNorClick) {
  Click(15, 10);
  int clicks = 0;
  Count(form.Label12.OnClick, clicks);
  std::vector<Received> log;
  Record(form.Label12, log);
  Press(640, 30);
  Move(641, 31);
  form.Panel4.SetVisible(false);
  Move(640, 30);
  Release(640, 30);
  EXPECT_EQ(log, (std::vector<Received>{{"Label12", 17, 23, true}}));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Captured(), nullptr);
}

// Pressed on the banner's wide text; each check while resting there swaps the
// text, so whether the release clicks depends on the width at that moment.
struct BannerRelease {
  int checksWhileHeld;
  bool restarts;
};

TEST(Clicks, AReleaseCountsInsideTheHoldersCurrentRectangle) {
  for (const BannerRelease& c : std::vector<BannerRelease>{{0, true}, {1, false}, {2, true}}) {
    Game game;
    game.LoseOnABand();
    game.Press(540, 200);
    ASSERT_EQ(game.Captured(), &game.form.Label2);
    for (int i = 0; i < c.checksWhileHeld; ++i) {
      game.router.CheckHover();
    }
    game.Release(540, 200);
    EXPECT_EQ(game.Playing(), c.restarts) << c.checksWhileHeld << " checks";
  }
}

// ---- Enter and leave ----

TEST_F(Routing, TheCloseMarkLightsUpWhileThePointerIsOnIt) {
  int enters = 0;
  Count(form.Label3.OnMouseEnter, enters);
  Move(675, 12);
  router.CheckHover();
  EXPECT_EQ(form.Label3.Font().Color, clSilver);
  EXPECT_EQ(Hovered(), &form.Label3);
  router.CheckHover();
  Move(676, 13);
  router.CheckHover();
  EXPECT_EQ(enters, 1);
  Move(650, 12);
  router.CheckHover();
  EXPECT_EQ(form.Label3.Font().Color, clGray);
  EXPECT_EQ(Hovered(), &form.Panel1);
}

// The best result lies above "X" in the stacking order; grown long enough it
// covers the mark, which must still be found, lit, and end the game.
TEST_F(Routing, ALongBestResultLeavesTheCloseMarkReachable) {
  form.Label4.SetCaption("1000000000:00");
  ASSERT_GE(form.Label4.BoundsRect().Right(), form.Label3.BoundsRect().Right());
  ASSERT_GE(form.Label4.BoundsRect().Bottom(), form.Label3.BoundsRect().Top + 16);
  // Left of the mark the best result is still found; in the mark's rectangle,
  // edges included, the mark is.
  EXPECT_EQ(NameAt(form, 671, 12), "Label4");
  EXPECT_EQ(NameAt(form, 672, 8), "Label3");
  EXPECT_EQ(NameAt(form, 681, 23), "Label3");
  Move(675, 12);
  router.CheckHover();
  EXPECT_EQ(form.Label3.Font().Color, clSilver);
  Move(650, 12);
  router.CheckHover();
  EXPECT_EQ(form.Label3.Font().Color, clGray);
  Click(675, 12);
  EXPECT_TRUE(form.Closed());
}

TEST_F(Routing, TheAboutMarkFollowsItsOwnRectangleNotTheCircle) {
  Click(15, 10);
  struct Step {
    int x;
    int y;
    TColor color;
    std::string_view hovered;
  };
  const std::vector<Step> steps = {
      {640, 30, clBlack, "Label12"}, {670, 40, clSilver, "Shape1"}, {663, 71, clBlack, "Label12"},
      {630, 75, clSilver, "Shape1"}, {650, 60, clBlack, "Label12"}, {300, 300, clSilver, "Panel4"},
  };
  for (const Step& step : steps) {
    Move(step.x, step.y);
    router.CheckHover();
    EXPECT_EQ(form.Label12.Font().Color, step.color) << step.x << "," << step.y;
    EXPECT_EQ(Hovered() == nullptr ? "nobody" : Hovered()->Name(), step.hovered);
  }
}

TEST_F(Routing, APointerBetweenTheBannerTextsRightEndsAlternatesThemAtEveryCheck) {
  LoseOnABand();
  ASSERT_EQ(form.Label2.Left() + form.Label2.Width() + form.Panel2.Left(), 584);
  Move(540, 200);
  std::vector<std::string> captions;
  for (int i = 0; i < 4; ++i) {
    router.CheckHover();
    captions.push_back(form.Label2.Caption());
  }
  EXPECT_EQ(captions,
            (std::vector<std::string>{"Ещё Раз ?!?", "ПРОИГРАЛ", "Ещё Раз ?!?", "ПРОИГРАЛ"}));
  // Inside both texts the hover text stays.
  Move(300, 200);
  router.CheckHover();
  router.CheckHover();
  EXPECT_EQ(form.Label2.Caption(), "Ещё Раз ?!?");
  EXPECT_EQ(form.Label2.Left() + form.Label2.Width() + form.Panel2.Left(), 494);
}

TEST_F(Routing, AfterARestartOnTheBannerItGetsALeaveAtTheNextCheck) {
  int leaves = 0;
  Count(form.Label2.OnMouseLeave, leaves);
  LoseOnABand();
  Move(300, 200);
  router.CheckHover();
  ASSERT_EQ(form.Label2.Caption(), "Ещё Раз ?!?");
  Click(300, 200);
  EXPECT_FALSE(form.Label2.Visible());
  EXPECT_EQ(leaves, 0);
  router.CheckHover();
  EXPECT_EQ(leaves, 1);
  EXPECT_EQ(form.Label2.Caption(), "ПРОИГРАЛ");
  EXPECT_EQ(Hovered(), &form.Panel2);
}

// The check follows the pointer while a capture holds; only the holder hears of it.
TEST_F(Routing, WhileACaptureHoldsOnlyTheHolderHearsEnterAndLeave) {
  std::vector<std::string> log;
  for (TControl* control : std::vector<TControl*>{&form.Panel2, &form.Label3}) {
    for (const auto& hook : {std::pair{&control->OnMouseEnter, "enter "},
                             std::pair{&control->OnMouseLeave, "leave "}}) {
      *hook.first = [&log, what = hook.second, bound = *hook.first](TComponent& c) {
        log.push_back(what + c.Name());
        if (bound)
          bound(c);
      };
    }
  }
  Move(300, 200);
  router.CheckHover();
  Press(300, 200);
  Move(675, 12);
  router.CheckHover();
  EXPECT_EQ(Hovered(), &form.Label3);
  Move(300, 200);
  router.CheckHover();
  EXPECT_EQ(Hovered(), &form.Panel2);
  Move(675, 12);
  router.CheckHover();
  Release(675, 12);
  // Found while the field held the capture, "X" is not entered again now.
  router.CheckHover();
  EXPECT_EQ(log, (std::vector<std::string>{"enter Panel2", "leave Panel2", "enter Panel2",
                                           "leave Panel2"}));
  EXPECT_EQ(form.Label3.Font().Color, clGray);
  Move(650, 12);
  router.CheckHover();
  Move(675, 12);
  router.CheckHover();
  EXPECT_EQ(form.Label3.Font().Color, clSilver);
}

TEST_F(Routing, AHeldCloseMarkLeavesAndReentersAndClosesOnReleaseOverIt) {
  Move(675, 12);
  router.CheckHover();
  Press(675, 12);
  Move(300, 200);
  router.CheckHover();
  EXPECT_EQ(form.Label3.Font().Color, clGray);
  Move(675, 12);
  router.CheckHover();
  EXPECT_EQ(form.Label3.Font().Color, clSilver);
  Release(675, 12);
  EXPECT_TRUE(form.Closed());
}

TEST_F(Routing, ThePreviousControlLeavesBeforeTheNextOneEnters) {
  std::vector<std::string> log;
  for (TLabel* label : {&form.Label1, &form.Label3}) {
    label->OnMouseEnter = [&log](TComponent& sender) { log.push_back("enter " + sender.Name()); };
    label->OnMouseLeave = [&log](TComponent& sender) { log.push_back("leave " + sender.Name()); };
  }
  Move(15, 10);
  router.CheckHover();
  Move(675, 12);
  router.CheckHover();
  router.CheckHover();
  EXPECT_EQ(log, (std::vector<std::string>{"enter Label1", "leave Label1", "enter Label3"}));
}

enum class WayOut { LeaveWindow, PastTheRightEdge, AboveTheTopEdge };

TEST(Hover, ThePointerGoingOutLeavesTheLastControl) {
  for (const WayOut way :
       {WayOut::LeaveWindow, WayOut::PastTheRightEdge, WayOut::AboveTheTopEdge}) {
    Game game;
    game.Move(675, 12);
    game.router.CheckHover();
    switch (way) {
      case WayOut::LeaveWindow:
        game.LeaveWindow();
        break;
      case WayOut::PastTheRightEdge:
        game.Move(688, 12);
        break;
      case WayOut::AboveTheTopEdge:
        game.Move(675, -1);
        break;
    }
    game.router.CheckHover();
    EXPECT_EQ(game.Hovered(), nullptr);
    EXPECT_EQ(game.form.Label3.Font().Color, clGray);
  }
}

TEST_F(Routing, AWindowLeaveWhileHeldIsNotThePointerGoingAway) {
  Move(675, 12);
  router.CheckHover();
  Press(675, 12);
  LeaveWindow();
  router.CheckHover();
  EXPECT_EQ(Hovered(), &form.Label3);
  EXPECT_EQ(form.Label3.Font().Color, clSilver);
  Release(675, 12);
  EXPECT_TRUE(form.Closed());
}

}  // namespace
}  // namespace quorvel
