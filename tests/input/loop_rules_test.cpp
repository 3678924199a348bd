#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "input/loop_rules.h"
#include "input/window_size.h"
#include "rules/form1.h"
#include "tests/capitals_wide.h"

namespace quorvel {
namespace {

using Kind = PointerEvent::Kind;

// The real game form driven as the window's loop drives it: input stamped with
// the time it came, then the turn at the time the loop woke.
struct Session {
  TForm1 form{testing::CapitalsWide};
  LoopRules loop{form};
  Millis now = 0;
  int hazardMoves = 0;

  Session() {
    for (TControl* hazard : std::vector<TControl*>{&form, &form.Panel1, &form.Panel3}) {
      hazard->OnMouseMove = [this, bound = hazard->OnMouseMove](TComponent& c, TShiftState s, int x,
                                                                int y) {
        ++hazardMoves;
        bound(c, s, x, y);
      };
    }
  }

  void Send(PointerEvent event) { loop.Input(event, now); }
  void Move(int x, int y) { Send({.kind = Kind::Move, .x = x, .y = y}); }
  void Press(int x, int y, PointerButton button = PointerButton::Left) {
    Send({.kind = Kind::Press, .x = x, .y = y, .button = button});
  }
  void Release(int x, int y, PointerButton button = PointerButton::Left) {
    Send({.kind = Kind::Release, .x = x, .y = y, .button = button});
  }
  // Input and its turn, as one batch of the queue.
  void Click(int x, int y) {
    Press(x, y);
    Release(x, y);
    Turn();
  }
  void Turn() { loop.Turn(now); }
  // Draws what the loop hands out, as the window does after each turn.
  bool Paint() {
    if (!loop.ToPaint())
      return false;
    loop.Painted();
    return true;
  }
  // Paints and lets the loop wait for its next wake, if it has one.
  bool PaintAndWake() {
    Paint();
    const std::optional<Millis> due = loop.WakeAt();
    if (!due)
      return false;
    now = std::max(now, *due);
    Turn();
    return true;
  }
  // The loop woke at every due time until `until`, as it does when nothing stalls it.
  void PlayUntil(Millis until) {
    for (auto due = loop.WakeAt(); due && *due <= until; due = loop.WakeAt()) {
      now = *due;
      Turn();
    }
    now = until;
  }

  bool Lost() const { return !form.Timer1.Enabled() && form.Label2.Visible(); }
  bool Playing() const { return form.Timer1.Enabled() && !form.Label2.Visible(); }
};

// ---- The resting pointer ----

// Where the pointer rests, and what the window system then reports as it rests.
struct RestCase {
  const char* name;
  std::function<void(Session&)> act;  // everything after the first turn
  bool lost;
  int hazardMoves;
};

TEST(RestingPointer, WhatComesUnderItReceivesOneMovementRoutedLikeARealOne) {
  const std::vector<RestCase> cases = {
      {"on row 145, which the field always covers: never loses",
       [](Session& s) {
         s.Move(300, 145);
         s.Turn();
         s.PlayUntil(10'000);
       },
       false, 0},
      {"on the field where it jumps away: loses at the second tick (position 4)",
       [](Session& s) {
         s.Move(300, 250);
         s.Turn();
         s.PlayUntil(399);
         ASSERT_TRUE(s.Playing());
         s.PlayUntil(400);
       },
       true, 1},
      {"on the clock: the field or the clock lies under it, never a band",
       [](Session& s) {
         s.Move(15, 10);
         s.Turn();
         s.PlayUntil(10'000);
       },
       false, 0},
      {"outside the window: nothing is reported",
       [](Session& s) {
         s.Move(-5, 250);
         s.Turn();
         s.PlayUntil(10'000);
       },
       false, 0},
      {"gone from the window: nothing is reported",
       [](Session& s) {
         s.Move(300, 250);
         s.Send({.kind = Kind::LeftWindow});
         s.Turn();
         s.PlayUntil(10'000);
       },
       false, 0},
      {"the loss's relayout under a pointer still on the top band: one loss, no second report",
       [](Session& s) {
         s.PlayUntil(1000);
         s.Move(300, 100);
         s.Turn();
         s.PlayUntil(5000);
       },
       true, 1},
      {"the about screen hidden over a band during play",
       [](Session& s) {
         s.Click(15, 10);
         ASSERT_TRUE(s.form.Panel4.Visible());
         s.Move(640, 30);
         s.Turn();
         s.Click(640, 30);
         ASSERT_FALSE(s.form.Panel4.Visible());
       },
       true, 1},
      {"the about screen shown and hidden over the field, checked after its paint",
       [](Session& s) {
         s.Move(300, 145);
         s.Turn();
         s.form.Panel4.SetVisible(true);
         ASSERT_TRUE(s.PaintAndWake());
         ASSERT_EQ(s.loop.Router().Hovered(), &s.form.Label9);
         s.form.Panel4.SetVisible(false);
         ASSERT_TRUE(s.PaintAndWake());
         ASSERT_EQ(s.loop.Router().Hovered(), &s.form.Panel2);
       },
       false, 0},
      {"a capture ending over a band",
       [](Session& s) {
         s.Press(300, 200);
         s.Move(300, 350);
         s.Turn();
         ASSERT_TRUE(s.Playing());
         s.Release(300, 350);
         s.Turn();
       },
       true, 1},
      {"a capture ending over the best result",
       [](Session& s) {
         s.Press(300, 200);
         s.Move(620, 10);
         s.Turn();
         s.Release(620, 10);
         s.Turn();
       },
       false, 0},
      {"the window growing under a pointer below it: the background, then the band the loss "
       "lays out down to the new bottom edge",
       [](Session& s) {
         s.Move(300, 460);
         s.Turn();
         s.loop.Resize(s.form.Width(), 600);
         s.Turn();
       },
       true, 2},
      {"the window growing, the pointer still below it",
       [](Session& s) {
         s.Move(300, 700);
         s.Turn();
         s.loop.Resize(s.form.Width(), 600);
         s.Turn();
       },
       false, 0},
      {"the window growing under it during a stall: judged at the turn after the resize",
       [](Session& s) {
         s.Move(300, 460);
         s.Turn();
         s.now = 5000;
         s.loop.Resize(s.form.Width(), 600);
         s.Turn();
       },
       true, 2},
  };
  for (const RestCase& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.Turn();
    c.act(s);
    EXPECT_EQ(s.Lost(), c.lost);
    EXPECT_EQ(s.hazardMoves, c.hazardMoves);
  }
}

// Lost by what jumped under it, the pointer then lies on the banner the loss
// showed: that is reported in the same turn, so the banner is entered at once.
TEST(RestingPointer, ALossUnderItBringsTheBannerInTheSameTurn) {
  Session s;
  s.Move(300, 200);
  s.Turn();
  s.PlayUntil(400);  // the field moves to rows 4..156
  EXPECT_TRUE(s.Lost());
  EXPECT_EQ(s.loop.Router().Hovered(), &s.form.Label2);
  EXPECT_EQ(s.form.Label2.Caption(), "Ещё Раз ?!?");
}

// A restart on the banner hides it: the field under the pointer is told, and a
// game plays on until the field jumps away.
TEST(RestingPointer, ARestartOnTheBannerKeepsTheGameUntilTheFieldJumpsAway) {
  Session s;
  s.Move(2, 200);  // the background beside the field
  s.Turn();
  ASSERT_TRUE(s.Lost());
  s.now = 1000;
  s.Move(300, 200);
  s.Turn();
  s.Click(300, 200);
  EXPECT_TRUE(s.Playing());
  EXPECT_EQ(s.loop.Router().Hovered(), &s.form.Panel2);
  EXPECT_EQ(s.hazardMoves, 1);
  // The lost layout stays until the first tick; its draw, 0, puts the field on
  // rows 0..152 and the bottom band under the pointer.
  s.PlayUntil(1199);
  EXPECT_TRUE(s.Playing());
  s.PlayUntil(1200);
  EXPECT_TRUE(s.Lost());
}

// ---- Input before timers, and overdue timers once ----

TEST(Stall, InputWaitingAtWakeUpIsJudgedAgainstTheLayoutOnTheScreen) {
  Session s;
  s.Move(300, 145);
  s.Turn();
  s.PlayUntil(1000);
  ASSERT_EQ(s.form.Label1.Caption(), "0:10");
  const int shownTop = s.form.Panel2.Top();
  // The process stalled for 3 s; meanwhile the player moved onto the background.
  s.now = 4000;
  s.Move(2, shownTop + 100);
  s.Turn();
  EXPECT_TRUE(s.Lost());
  EXPECT_EQ(s.form.Label1.Caption(), "0:10");
}

TEST(Stall, ALongStallWithoutInputFiresEachTimerOnce) {
  Session s;
  s.Move(300, 145);
  s.Turn();
  s.PlayUntil(1000);
  int fieldMoves = 0;
  s.form.TrackBar1.OnChange = [&, bound = s.form.TrackBar1.OnChange](TComponent& c) {
    ++fieldMoves;
    bound(c);
  };
  s.now = 31'000;
  s.Turn();
  EXPECT_EQ(s.form.Label1.Caption(), "0:11");
  EXPECT_EQ(fieldMoves, 1);
  EXPECT_TRUE(s.Playing());
  // The timers keep their grid: the next tick is 100 ms on, not 30 s of catching up.
  EXPECT_EQ(s.loop.WakeAt(), 31'100);
  s.PlayUntil(32'000);
  EXPECT_EQ(s.form.Label1.Caption(), "0:21");
}

// ---- Enter and leave after a drag ----

struct DragCase {
  const char* name;
  bool aboutShown;
  int x;
  int y;
  TLabel& (*mark)(TForm1&);
  TColor asItWas;
  TColor lit;
};

TEST(Drag, ReleasedOntoAMarkLeavesItAsItWasUntilThePointerComesBack) {
  const std::vector<DragCase> cases = {
      {"X", false, 675, 12, [](TForm1& f) -> TLabel& { return f.Label3; }, clGray, clSilver},
      {"Т", true, 640, 30, [](TForm1& f) -> TLabel& { return f.Label12; }, clSilver, clBlack},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    if (c.aboutShown)
      s.form.Panel4.SetVisible(true);
    const int fromY = c.aboutShown ? 300 : 145;  // the about screen, or the field
    s.Move(300, fromY);
    s.Turn();
    s.Press(300, fromY);
    s.Move(c.x, c.y);
    s.Turn();
    s.Release(c.x, c.y);
    s.Turn();
    TLabel& mark = c.mark(s.form);
    EXPECT_EQ(mark.Font().Color, c.asItWas);
    EXPECT_FALSE(s.loop.Closed());
    s.Move(c.x + 1, c.y);
    s.Turn();
    EXPECT_EQ(mark.Font().Color, c.asItWas);
    s.Move(c.x - 200, 145);
    s.Turn();
    s.Move(c.x, c.y);
    s.Turn();
    EXPECT_EQ(mark.Font().Color, c.lit);
  }
}

// ---- Double clicks and the pointer's capture ----

struct SecondPress {
  const char* name;
  int dx;
  int dy;
  Millis after;
  bool doubleClick;
};

TEST(DoubleClick, ASecondPressCountsWithinFourPixelsAndTheDoubleClickTime) {
  const std::vector<SecondPress> cases = {
      {"same place at once", 0, 0, 0, true},
      {"two pixels off each way", 2, -2, 100, true},
      {"three pixels right", 3, 0, 100, false},
      {"three pixels up", 0, -3, 100, false},
      {"at the time limit", 1, 1, 500, true},
      {"just after it", 0, 0, 501, false},
      {"SDL's touch radius would count this", 20, 20, 100, false},
  };
  for (const SecondPress& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    int clicks = 0;
    s.form.Panel2.OnClick = [&clicks](TComponent&) { ++clicks; };
    s.now = 1000;
    s.Press(300, 200);
    s.Release(300, 200);
    s.now += c.after;
    s.Press(300 + c.dx, 200 + c.dy);
    s.Release(300 + c.dx, 200 + c.dy);
    EXPECT_EQ(clicks, c.doubleClick ? 1 : 2);
  }
}

// Both presses of a double click land in one window: the form or a panel, a
// label or the shape counting as the panel it is drawn on.
struct PressPair {
  const char* name;
  bool aboutShown;
  int x1, y1;
  int x2, y2;
  int clicks;  // clicks on any control, the double click's press counting none
};

TEST(DoubleClick, BothPressesCountOnlyInTheSameWindow) {
  const std::vector<PressPair> cases = {
      {"the field twice", false, 300, 200, 301, 201, 1},
      {"the heading, then its band beside it", false, 432, 15, 430, 15, 1},
      {"the field, then the background beside it", false, 8, 200, 7, 200, 2},
      {"the bare background, then the field", false, 7, 200, 8, 200, 2},
      {"the best result, then the band's other label", false, 611, 20, 613, 20, 1},
      {"on the about screen, \"Т\" then the circle beside it", true, 663, 40, 664, 40, 1},
  };
  for (const PressPair& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    int clicks = 0;
    s.form.OnClick = [&clicks](TComponent&) { ++clicks; };
    for (TComponent* component : s.form.Components()) {
      if (auto* control = dynamic_cast<TControl*>(component))
        control->OnClick = [&clicks](TComponent&) { ++clicks; };
    }
    s.form.Panel4.SetVisible(c.aboutShown);
    s.Press(c.x1, c.y1);
    s.Release(c.x1, c.y1);
    s.Press(c.x2, c.y2);
    s.Release(c.x2, c.y2);
    EXPECT_EQ(clicks, c.clicks);
  }
}

// "Т" hides the about screen at the first click; the second press lands on the
// field beneath, a window of its own, so it is a press and a click of its own.
TEST(DoubleClick, OnTheAboutMarkTheSecondPressIsAClickOnTheFieldBeneath) {
  Session s;
  s.Click(15, 10);
  ASSERT_TRUE(s.form.Panel4.Visible());
  s.PlayUntil(400);  // the field moves to rows 4..156, under the about screen
  ASSERT_EQ(s.form.Label1.Caption(), "0:04");
  s.Press(640, 40);
  s.Release(640, 40);
  EXPECT_FALSE(s.form.Panel4.Visible());
  s.Press(641, 41);
  s.Release(641, 41);
  s.Turn();
  EXPECT_TRUE(s.Playing());
  EXPECT_EQ(s.form.ClockLow, 0);  // restarted
  EXPECT_EQ(s.form.Label4.Caption(), "0:04");
}

TEST(DoubleClick, AThirdPressAndAnotherButtonStartAFreshCount) {
  Session s;
  int clicks = 0;
  s.form.Panel2.OnClick = [&clicks](TComponent&) { ++clicks; };
  for (int i = 0; i < 3; ++i) {
    s.Press(300, 200);
    s.Release(300, 200);
  }
  EXPECT_EQ(clicks, 2);  // single, double, single
  // The third press began a new count that a fourth would complete, but for the
  // right button in between.
  s.Press(300, 200, PointerButton::Right);
  s.Release(300, 200, PointerButton::Right);
  s.Press(300, 200);
  s.Release(300, 200);
  EXPECT_EQ(clicks, 3);
}

TEST(Capture, TheWindowHoldsThePointerExactlyWhileTheLeftButtonHoldsACapture) {
  Session s;
  EXPECT_FALSE(s.loop.HoldPointer());
  s.Press(300, 200, PointerButton::Right);
  EXPECT_FALSE(s.loop.HoldPointer());
  s.Release(300, 200, PointerButton::Right);
  s.Press(300, 200);
  EXPECT_TRUE(s.loop.HoldPointer());
  s.Move(900, 900);
  s.Send({.kind = Kind::LeftWindow});
  EXPECT_TRUE(s.loop.HoldPointer());
  s.Release(900, 900);
  EXPECT_FALSE(s.loop.HoldPointer());
}

// ---- The one door: what the window system tells ----

TEST(Door, TheWindowSystemsCloseEndsTheLoopAndAnExposeRepaintsAll) {
  Session s;
  s.Paint();
  s.loop.Expose();
  const std::optional<Frame> frame = s.loop.ToPaint();
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->damage.size(), 1u);
  EXPECT_EQ(frame->damage[0], (TRect{0, 0, s.form.Width(), s.form.Height()}));
  s.loop.Painted();
  EXPECT_FALSE(s.loop.Closed());
  s.loop.Close();
  EXPECT_TRUE(s.loop.Closed());
}

// A resize is taken as the window system reports it: any int, clamped.
TEST(Door, AResizeTakesAnySizeWithinTheLargestSide) {
  const std::vector<std::pair<int, int>> sizes = {
      {688, 446}, {1280, 1024}, {0, 0}, {-5, -1}, {1 << 30, 1 << 30}};
  for (const auto& [width, height] : sizes) {
    Session s;
    s.loop.Resize(width, height);
    EXPECT_EQ(s.form.Width(), std::clamp(width, 0, kLargestWindowSide)) << width;
    EXPECT_EQ(s.form.Height(), std::clamp(height, 0, kLargestWindowSide)) << height;
  }
}

// At another scale a text may measure otherwise. A rescale measures every text
// again, repaints the whole client area and owes a check, as a resize does; a
// text that changed nothing keeps its extent. Lost, the pointer rests on the top
// band just right of "X" (672..681), which a wider "X" then covers.
TEST(Door, ARescaleMeasuresEveryTextAgainAndChecksUnderTheRestingPointer) {
  int extra = 0;  // what the new scale adds to every text's width
  TForm1 form{[&extra](std::string_view text, const TFont& font) {
    Extent extent = testing::CapitalsWide(text, font);
    extent.Width += extra;
    return extent;
  }};
  LoopRules loop{form};
  loop.Input({.kind = Kind::Move, .x = 686, .y = 12}, 0);
  loop.Turn(0);
  ASSERT_TRUE(loop.ToPaint());
  loop.Painted();
  ASSERT_EQ(loop.Router().Hovered(), &form.Panel1);
  const int bestWidth = form.Label4.Width();

  extra = 6;
  loop.Turn(1);
  EXPECT_EQ(form.Label3.Width(), 10) << "measured again before the rescale";
  loop.Rescale();
  EXPECT_EQ(form.Label3.Width(), 16);
  EXPECT_EQ(form.Label4.Width(), bestWidth + 6);
  const std::optional<Frame> frame = loop.ToPaint();
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->damage.size(), 1u);
  EXPECT_EQ(frame->damage[0], (TRect{0, 0, form.Width(), form.Height()}));
  loop.Painted();
  loop.Turn(2);
  EXPECT_EQ(loop.Router().Hovered(), &form.Label3);
}

// A window-system event that is no input takes no turn: whatever changed under
// the resting pointer waits for the next input, due timer or owed check.
TEST(Door, ATurnWithNothingNewChecksNothing) {
  Session s;
  s.Move(300, 145);
  s.Turn();
  s.form.Panel4.SetVisible(true);
  s.loop.Expose();
  s.Turn();
  EXPECT_EQ(s.loop.Router().Hovered(), &s.form.Panel2);
  s.Move(300, 145);
  s.Turn();
  EXPECT_EQ(s.loop.Router().Hovered(), &s.form.Label9);  // the goal's first line
}

// ---- Checks after a paint ----

// Lost, with the growth over: where the pointer rests decides whether a paint
// owes one more check. "ПРОИГРАЛ" ends at 583, "Ещё Раз ?!?" at 493.
struct RestAfterGrowth {
  const char* name;
  int x;
  int y;
  bool flickers;
};

TEST(CheckAfterPaint, OnlyAPointerBetweenTheBannerTextsEndsKeepsTheLoopChecking) {
  const std::vector<RestAfterGrowth> cases = {
      {"between the two right ends", 540, 200, true},
      {"just inside the longer text", 583, 200, true},
      {"just inside the shorter text", 493, 200, false},
      {"just past the longer text", 584, 200, false},
      {"on the field left of the banner", 40, 200, false},
      {"on the best result", 620, 15, false},
      {"on the grown clock", 40, 60, false},
      {"outside the window", 900, 200, false},
  };
  for (const RestAfterGrowth& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.Move(300, 100);  // the top band: lost
    s.Turn();
    s.PlayUntil(10'000);
    ASSERT_TRUE(s.Lost());
    ASSERT_EQ(s.form.Label1.Font().Size, 72);
    s.Paint();
    ASSERT_EQ(s.loop.WakeAt(), std::nullopt);
    s.Move(c.x, c.y);
    s.Turn();
    std::vector<std::string> captions;
    for (int check = 0; check < 6; ++check) {
      const Millis turnedAt = s.now;
      s.Paint();
      const std::optional<Millis> wake = s.loop.WakeAt();
      if (!wake)
        break;
      // Paced: one check a display frame after the last turn, never sooner.
      EXPECT_EQ(*wake, turnedAt + LoopRules::kCheckPace);
      s.now = *wake;
      s.Turn();
      captions.push_back(s.form.Label2.Caption());
    }
    if (c.flickers) {
      EXPECT_EQ(captions, (std::vector<std::string>{"ПРОИГРАЛ", "Ещё Раз ?!?", "ПРОИГРАЛ",
                                                    "Ещё Раз ?!?", "ПРОИГРАЛ", "Ещё Раз ?!?"}));
    } else {
      EXPECT_TRUE(captions.empty())
          << captions.size() << " checks, the first to " << captions.front();
    }
  }
}

TEST(CheckAfterPaint, TheOwedCheckKeepsItsPaceWhateverComesBetween) {
  Session s;
  s.Move(300, 100);
  s.Turn();
  s.PlayUntil(10'000);
  s.Move(540, 200);
  s.Turn();  // entered: the hover text, narrower, leaves the pointer outside
  ASSERT_EQ(s.form.Label2.Caption(), "Ещё Раз ?!?");
  s.Paint();
  ASSERT_EQ(s.loop.WakeAt(), 10'016);
  // An expose before the check is due: painted again, but no turn of its own.
  s.now = 10'005;
  s.loop.Expose();
  s.Turn();
  EXPECT_EQ(s.form.Label2.Caption(), "Ещё Раз ?!?");
  s.Paint();
  EXPECT_EQ(s.loop.WakeAt(), 10'016);
  // Input is checked at once, and the next owed check is paced from it.
  s.now = 10'010;
  s.Move(540, 200);
  s.Turn();
  EXPECT_EQ(s.form.Label2.Caption(), "ПРОИГРАЛ");
  s.Paint();
  EXPECT_EQ(s.loop.WakeAt(), 10'026);
  // A paint that took longer than the pace: the check is due at once, once.
  s.now = 10'026;
  s.Turn();
  ASSERT_EQ(s.form.Label2.Caption(), "Ещё Раз ?!?");
  s.now = 10'060;
  s.Paint();
  EXPECT_EQ(s.loop.WakeAt(), 10'042);
  s.Turn();
  EXPECT_EQ(s.form.Label2.Caption(), "ПРОИГРАЛ");
  EXPECT_EQ(s.loop.WakeAt(), std::nullopt);  // until it is painted
  // Never painted (a hidden window), nothing is owed.
  s.Turn();
  EXPECT_EQ(s.form.Label2.Caption(), "ПРОИГРАЛ");
}

// While the clock grows, the growth's ticks and the owed checks share the loop:
// every wake lies ahead of the last turn.
TEST(CheckAfterPaint, DuringTheGrowthChecksAndTicksInterleaveAndNeverSpin) {
  Session s;
  s.Move(540, 200);  // on the field, which jumps away at the second tick
  s.Turn();
  s.PlayUntil(400);
  ASSERT_TRUE(s.Lost());
  int turns = 0;
  int changes = 0;
  std::string shown = s.form.Label2.Caption();
  for (Millis lastTurn = s.now; s.now < 5000 && s.PaintAndWake(); lastTurn = s.now) {
    ASSERT_GE(s.now, lastTurn + 1) << "a wake at the time of the last turn";
    ++turns;
    if (s.form.Label2.Caption() != std::exchange(shown, s.form.Label2.Caption()))
      ++changes;
  }
  // Resting on, the banner still alternates once the growth is over.
  EXPECT_GE(s.now, 5000);
  EXPECT_GT(changes, 4000 / LoopRules::kCheckPace / 2);
  EXPECT_LE(turns, 4600 / LoopRules::kCheckPace + 4600 / 100);
}

// ---- Painting and waking ----

TEST(Turn, PaintsWhenSomethingChangedAndWakesForTheNextDueTimer) {
  Session s;
  EXPECT_TRUE(s.Paint());  // the first frame is all of the window
  s.Turn();
  EXPECT_FALSE(s.loop.ToPaint());
  EXPECT_EQ(s.loop.WakeAt(), 100);
  s.now = 100;
  s.Turn();
  const std::optional<Frame> frame = s.loop.ToPaint();
  ASSERT_TRUE(frame);  // the clock stepped
  EXPECT_EQ(&frame->form, &s.form);
  EXPECT_FALSE(frame->damage.empty());
  s.loop.Painted();
  EXPECT_FALSE(s.loop.ToPaint());
  s.Move(300, 100);
  s.Turn();
  s.PlayUntil(10'000);
  EXPECT_TRUE(s.Lost());
  EXPECT_EQ(s.loop.WakeAt(), std::nullopt);  // the growth is over: nothing to wake for
}

}  // namespace
}  // namespace quorvel
