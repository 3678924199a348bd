#include "rules/form1.h"

namespace quorvel {

namespace {
constexpr int kLostPosition = 140;
constexpr int kClockPoints = 8;
constexpr int kClockGrownPoints = 72;
constexpr int kClockGrowthStep = 4;
}  // namespace

// Any movement over a hazard loses, whatever state the game is in.
void TForm1::Lose() {
  Timer1.SetEnabled(false);
  Timer2.SetEnabled(false);
  Timer3.SetEnabled(true);
  TrackBar1.SetPosition(kLostPosition);
  Label2.SetVisible(true);
}

void TForm1::Panel1MouseMove(TComponent& /*Sender*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  Lose();
}

void TForm1::Panel3MouseMove(TComponent& /*Sender*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  Lose();
}

void TForm1::FormMouseMove(TComponent& /*Sender*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  Lose();
}

void TForm1::Timer3Timer(TComponent& /*Sender*/) {
  if (Label1.Font().Size == kClockGrownPoints) {
    Timer3.SetEnabled(false);
    return;
  }
  Label1.SetFontSize(Label1.Font().Size + kClockGrowthStep);
}

// A new game, whatever state the game is in; the best result is offered the
// clock text of the game that just ended.
void TForm1::Restart() {
  ClockHigh = 0;
  ClockLow = 0;
  Timer1.SetEnabled(true);
  Timer2.SetEnabled(true);
  Timer3.SetEnabled(false);
  Label1.SetFontSize(kClockPoints);
  Label2.SetVisible(false);
  Label2.SetCaption("ПРОИГРАЛ");
  OfferBestResult();
}

void TForm1::Panel2Click(TComponent& /*Sender*/) {
  Restart();
}

void TForm1::Label2Click(TComponent& /*Sender*/) {
  Restart();
}

}  // namespace quorvel
