#include "rules/form1.h"

namespace quorvel {

int TForm1::NextDraw(int n) {
  DrawSeed = DrawSeed * 134775813u + 1u;
  const std::uint64_t product = std::uint64_t{DrawSeed} * static_cast<std::uint32_t>(n);
  return static_cast<int>(product >> 32);
}

void TForm1::Timer1Timer(TComponent& /*Sender*/) {
  TrackBar1.SetPosition(NextDraw(140));
}

void TForm1::TrackBar1Change(TComponent& /*Sender*/) {
  Panel1.SetHeight(TrackBar1.Position());
  Panel2.SetTop(Panel1.Height());
  Panel3.SetTop(Panel1.Height() + Panel2.Height());
  // Taken wide: no form height overflows (a real window is far from the limits).
  Panel3.SetHeight(
      SaturateToInt(std::int64_t{Height()} - Panel1.Height() - std::int64_t{Panel2.Height()}));
}

}  // namespace quorvel
