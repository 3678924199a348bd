#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rules/form.h"

namespace quorvel {

// The game's window: its components, the three counters of its own and the
// handlers that the stored form binds to the components' events.
class TForm1 : public TForm {
 public:
  explicit TForm1(TextMeasure measure);

  // Components, in declaration order.
  TTrackBar& TrackBar1;
  TTimer& Timer1;
  TPanel& Panel1;
  TPanel& Panel2;
  TPanel& Panel3;
  TTimer& Timer2;
  TLabel& Label2;
  TLabel& Label1;
  TTimer& Timer3;
  TLabel& Label3;
  TLabel& Label4;
  TLabel& Label5;
  TPanel& Panel4;
  TLabel& Label6;
  TLabel& Label7;
  TLabel& Label8;
  TLabel& Label9;
  TLabel& Label10;
  TLabel& Label11;
  TShape& Shape1;
  TLabel& Label12;

  // Handlers, in declaration order. Every one ignores its arguments.
  void Timer1Timer(TComponent& Sender);
  void TrackBar1Change(TComponent& Sender);
  void Timer2Timer(TComponent& Sender);
  void Panel1MouseMove(TComponent& Sender, TShiftState Shift, int X, int Y);
  void Timer3Timer(TComponent& Sender);
  void Label2MouseEnter(TComponent& Sender);
  void Label2MouseLeave(TComponent& Sender);
  void Label2Click(TComponent& Sender);
  void Panel3MouseMove(TComponent& Sender, TShiftState Shift, int X, int Y);
  void FormMouseMove(TComponent& Sender, TShiftState Shift, int X, int Y);
  void Label3MouseEnter(TComponent& Sender);
  void Label3MouseLeave(TComponent& Sender);
  void Label3Click(TComponent& Sender);
  void Label1Click(TComponent& Sender);
  void Label12Click(TComponent& Sender);
  void Label12MouseEnter(TComponent& Sender);
  void Label12MouseLeave(TComponent& Sender);
  void Panel2Click(TComponent& Sender);

  // One draw from the field's generator: 0 .. n - 1.
  int NextDraw(int n);

  // The game's own state: the clock's two fields and the generator's seed.
  std::int32_t ClockHigh = 0;
  std::int32_t ClockLow = 0;
  std::uint32_t DrawSeed = 0;

 private:
  void BindEvents();
  void Lose();
  void Restart();
  void OfferBestResult();
};

// The clock text: the left field in decimal, a colon, the right field in two digits.
std::string ClockText(std::int32_t high, std::int32_t low);

// Ranks two clock texts by the play they stand for: negative when `a` is the
// shorter game, zero when equal, positive when `a` is the longer one.
int CompareClockTexts(std::string_view a, std::string_view b);

}  // namespace quorvel
