/*
 * Keeps a running time in two counters, shows it in Label1 as text such as 3:07, and keeps the
 * larger of two such texts in Label4. Each timer tick rewrites the caption, and OfferBestResult
 * reads it back from there, so the label's text is the record that gets compared.
 */
#include <string>

#include "rules/form1.h"

namespace quorvel {
namespace {

struct ClockFields {
  std::string_view high;
  std::string_view low;
};

// Without a colon the whole text is the high field and the low one is empty, which compares as
// zero: "7" equals "7:00".
ClockFields Split(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos)
    return {text, {}};
  return {text.substr(0, colon), text.substr(colon + 1)};
}

// Compares two unsigned decimal numbers of any length without converting them.
int CompareDecimal(std::string_view a, std::string_view b) {
  const auto significant = [](std::string_view s) {
    const auto first = s.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view{} : s.substr(first);
  };
  a = significant(a);
  b = significant(b);
  // With leading zeros gone, more digits mean a larger number, so 10 beats 9.
  if (a.size() != b.size())
    return a.size() < b.size() ? -1 : 1;
  const int order = a.compare(b);
  return (order > 0) - (order < 0);
}

}  // namespace

std::string ClockText(std::int32_t high, std::int32_t low) {
  return std::to_string(high) + (low < 10 ? ":0" : ":") + std::to_string(low);
}

int CompareClockTexts(std::string_view a, std::string_view b) {
  const ClockFields left = Split(a);
  const ClockFields right = Split(b);
  if (const int order = CompareDecimal(left.high, right.high); order != 0)
    return order;
  return CompareDecimal(left.low, right.low);
}

void TForm1::Timer2Timer(TComponent& /*Sender*/) {
  if (ClockLow >= 59) {
    ClockLow = 0;
    ClockHigh = ClockHigh + 1;
  } else {
    ClockLow = ClockLow + 1;
  }
  Label1.SetCaption(ClockText(ClockHigh, ClockLow));
}

// Ranked by elapsed play: compared as plain text, 9:59 would outrank 10:00.
void TForm1::OfferBestResult() {
  const std::string& finished = Label1.Caption();
  if (CompareClockTexts(finished, Label4.Caption()) > 0)
    Label4.SetCaption(finished);
}

}  // namespace quorvel
