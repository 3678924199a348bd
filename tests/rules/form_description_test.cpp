/*
 * Checks the form as it stands right after construction: the tree of controls, fonts, positions,
 * timers, texts and event bindings. Apart from the conversion of font sizes, each test builds a
 * form and reads it without letting time pass. The other rules tests start from these values, so a
 * change to the stored form shows here first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rules/form1.h"
#include "tests/test_measure.h"

namespace quorvel {
namespace {

std::vector<std::string> Names(const std::vector<TControl*>& controls) {
  std::vector<std::string> names;
  for (const TControl* c : controls)
    names.push_back(c->Name());
  return names;
}

// Pixels are points * 96 / 72, rounded to the nearest: 8 points give 10.67 and so 11, and 1 point
// gives 1.33 and so 1. Negative sizes mirror the positive ones, as -2 gives -3.
TEST(PointsAndPixels, ConvertBothWaysAtNinetySixPixelsPerInch) {
  struct Case {
    int points;
    int pixels;
  };
  for (const Case c : {Case{8, 11}, Case{12, 16}, Case{14, 19}, Case{36, 48}, Case{48, 64},
                       Case{72, 96}, Case{1, 1}, Case{2, 3}, Case{-2, -3}}) {
    EXPECT_EQ(PointsToPixels(c.points), c.pixels) << c.points;
  }
  EXPECT_EQ(PixelsToPoints(2), 2);    // 1.5 rounds away from zero
  EXPECT_EQ(PixelsToPoints(-2), -2);  // and so does -1.5
  // These are the sizes the frozen clock passes through as it grows. Each must survive the trip,
  // as 8 points become 11 px and 8.25 rounds back to 8.
  for (int points = 8; points <= 72; points += 4) {
    EXPECT_EQ(PixelsToPoints(PointsToPixels(points)), points) << points;
  }
}

TEST(StoredForm, ChildrenLieInCreationOrderUnderTheirParents) {
  TForm1 form(testing::MeasureByCodePoints);
  // The form is passed as its own parent here. The list holds direct children, hidden ones
  // included, so the labels appear under their panels and the timers nowhere.
  EXPECT_EQ(Names(form.Children(form)),
            (std::vector<std::string>{"TrackBar1", "Panel1", "Panel2", "Panel3", "Panel4"}));
  EXPECT_EQ(Names(form.Children(form.Panel1)),
            (std::vector<std::string>{"Label1", "Label3", "Label4", "Label5"}));
  EXPECT_EQ(Names(form.Children(form.Panel2)), (std::vector<std::string>{"Label2"}));
  EXPECT_EQ(Names(form.Children(form.Panel4)),
            (std::vector<std::string>{"Label6", "Label7", "Label8", "Label9", "Label10", "Label11",
                                      "Shape1", "Label12"}));
  EXPECT_EQ(form.Components().back()->Name(), "Timer3");
}

// Fonts are compared whole, so a wrong charset or color fails as much as a wrong size. Panel1 is
// checked against the form's font rather than against a second copy of its values.
TEST(StoredForm, FontsLoadInPointsAndThePanelsTakeTheFormsFont) {
  TForm1 form(testing::MeasureByCodePoints);
  EXPECT_EQ(form.Font(), (TFont{"MS Sans Serif", 8, Charset::Default, clWindowText}));
  EXPECT_EQ(form.Panel1.Font(), form.Font());
  EXPECT_EQ(form.Label1.Font(), (TFont{"Times New Roman", 8, Charset::Cyrillic, clLime}));
  EXPECT_EQ(form.Label2.Font(), (TFont{"Times New Roman", 72, Charset::Cyrillic, clRed}));
  EXPECT_EQ(form.Label3.Font(), (TFont{"MS Sans Serif", 12, Charset::Default, clGray}));
  EXPECT_EQ(form.Label5.Font().Size, 14);
  EXPECT_EQ(form.Label8.Font(), (TFont{"Times New Roman", 36, Charset::Cyrillic, clRed}));
  EXPECT_EQ(form.Label12.Font().Size, 48);
}

// The panels don't fit the form exactly: Panel1 is one column wider than its 688 and Panel4 three
// rows taller than its 446. The form's own bounds start at 0, 0, and its place on the screen is
// kept apart in ScreenLeft and ScreenTop. A seed of 0 is what makes the field's draws repeatable.
TEST(StoredForm, StartsInPlayWithTheStoredLayout) {
  TForm1 form(testing::MeasureByCodePoints);
  EXPECT_TRUE(form.Timer1.Enabled());
  EXPECT_TRUE(form.Timer2.Enabled());
  EXPECT_FALSE(form.Timer3.Enabled());
  EXPECT_FALSE(form.Label2.Visible());
  EXPECT_FALSE(form.Panel4.Visible());
  EXPECT_FALSE(form.TrackBar1.Visible());
  EXPECT_EQ(form.TrackBar1.Position(), 0);
  EXPECT_EQ(form.BoundsRect(), (TRect{0, 0, 688, 446}));
  EXPECT_EQ(form.ScreenLeft(), 136);
  EXPECT_EQ(form.ScreenTop(), 186);
  EXPECT_EQ(form.Panel1.BoundsRect(), (TRect{0, 0, 689, 140}));
  EXPECT_EQ(form.Panel2.BoundsRect(), (TRect{8, 144, 673, 153}));
  EXPECT_EQ(form.Panel3.BoundsRect(), (TRect{0, 304, 689, 140}));
  EXPECT_EQ(form.Panel4.BoundsRect(), (TRect{0, 0, 689, 449}));
  EXPECT_EQ(form.ClockHigh, 0);
  EXPECT_EQ(form.ClockLow, 0);
  EXPECT_EQ(form.DrawSeed, 0u);
}

// Routing is generic over the bindings, so which control has which event
// decides what can lose, restart or open the about screen.
TEST(StoredForm, BindsExactlyTheStoredEvents) {
  TForm1 form(testing::MeasureByCodePoints);
  std::set<std::string> moves, clicks, enters, leaves;
  for (TComponent* component : form.Components()) {
    // Components holds timers as well as controls, so each kind is picked out by a cast that gives
    // null for the other.
    if (auto* c = dynamic_cast<TControl*>(component)) {
      if (c->OnMouseMove)
        moves.insert(c->Name());
      if (c->OnClick)
        clicks.insert(c->Name());
      if (c->OnMouseEnter)
        enters.insert(c->Name());
      if (c->OnMouseLeave)
        leaves.insert(c->Name());
    }
    if (auto* t = dynamic_cast<TTimer*>(component)) {
      EXPECT_TRUE(t->OnTimer) << t->Name();
    }
  }
  // The form's own movement event is read separately from those of its components.
  if (form.OnMouseMove)
    moves.insert(form.Name());
  // Panel2 and its banner are missing here, so the pointer can rest on the field without losing.
  // Panel2 takes the click that restarts instead.
  EXPECT_EQ(moves, (std::set<std::string>{"Form1", "Panel1", "Panel3"}));
  EXPECT_EQ(clicks, (std::set<std::string>{"Label1", "Label12", "Label2", "Label3", "Panel2"}));
  EXPECT_EQ(enters, (std::set<std::string>{"Label12", "Label2", "Label3"}));
  EXPECT_EQ(leaves, enters);
  EXPECT_TRUE(form.TrackBar1.OnChange);
}

// The restart writes the banner's stored text; both must be the same text for
// that write to change nothing.
TEST(StoredForm, HandlerTextsMeetTheStoredCaptionsInOneEncoding) {
  TForm1 form(testing::MeasureByCodePoints);
  form.Painted();
  // Called without a pointer or a game, so the caption compared next has been through the
  // handler's write and not just loaded.
  form.Label2MouseLeave(form.Label2);
  EXPECT_EQ(form.Label2.Caption(), "ПРОИГРАЛ");
  EXPECT_FALSE(form.NeedsRepaint());
  EXPECT_EQ(form.Label8.Caption(), "Игра \"Зыбуля\"");
  EXPECT_EQ(form.Label12.Caption(), "Т");
  EXPECT_EQ(form.Caption(), "Quorvel");
}

}  // namespace
}  // namespace quorvel
