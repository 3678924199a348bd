/*
 * Answers pointer events on the labels: entering and leaving swap a text or a font colour, and
 * clicks close the form or show and hide Panel4.
 */
#include "rules/form1.h"

namespace quorvel {

// Swapping the text of a self-sizing label also changes its extent, while its top-left corner
// stays.
void TForm1::Label2MouseEnter(TComponent& /*Sender*/) {
  Label2.SetCaption("Ещё Раз ?!?");
}

void TForm1::Label2MouseLeave(TComponent& /*Sender*/) {
  Label2.SetCaption("ПРОИГРАЛ");
}

void TForm1::Label3MouseEnter(TComponent& /*Sender*/) {
  Label3.SetFontColor(clSilver);
}

void TForm1::Label3MouseLeave(TComponent& /*Sender*/) {
  Label3.SetFontColor(clGray);
}

void TForm1::Label3Click(TComponent& /*Sender*/) {
  Close();
}

void TForm1::Label1Click(TComponent& /*Sender*/) {
  Panel4.SetVisible(true);
}

void TForm1::Label12Click(TComponent& /*Sender*/) {
  Panel4.SetVisible(false);
}

void TForm1::Label12MouseEnter(TComponent& /*Sender*/) {
  Label12.SetFontColor(clBlack);
}

void TForm1::Label12MouseLeave(TComponent& /*Sender*/) {
  Label12.SetFontColor(clSilver);
}

}  // namespace quorvel
