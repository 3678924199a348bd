#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/font.h"
#include "tests/e2e/pixels.h"
#include "window/text.h"

namespace quorvel::e2e {

// A label as it looks on its parent: its rectangle in the parent's colour with
// the text blended onto it, drawn by the game's own text renderer (at `factor`
// times the font's pixel size, as a window at that scale draws it).
Pixels RenderLabel(TextRenderer& text, std::string_view caption, const TFont& font,
                   TColor background, int factor = 1);

// One look the screen may show at some place.
struct Candidate {
  std::string name;
  Pixels image;
};

// The candidates for `font` with every text of `captions`, on `background`.
std::vector<Candidate> LabelCandidates(TextRenderer& text, const std::vector<std::string>& captions,
                                       const TFont& font, TColor background);

// Every clock text from 0:00 to (minutes - 1):59.
std::vector<std::string> ClockTexts(int minutes);

struct Score {
  std::string name;
  int mismatches = 0;  // pixels that differ visibly
};

// How far the screen is from each candidate placed with its top-left at `at`,
// best first. All are compared over the same box, the largest candidate's, with
// `background` beyond a smaller one, so a text cannot win by being short.
std::vector<Score> Rank(const Pixels& screen, Point at, const std::vector<Candidate>& candidates,
                        TColor background);

// The best candidate when it matches all but a few pixels and the second best is
// clearly worse; otherwise nothing, and `why` says what was seen.
std::optional<std::string> ClearBest(const std::vector<Score>& ranked, std::string* why = nullptr);

}  // namespace quorvel::e2e
