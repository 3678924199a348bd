/*
 * Reads text off a screenshot by drawing the texts it might be and counting the pixels where each
 * drawing and the screen differ. LabelCandidates turns captions, such as those from ClockTexts,
 * into named images through RenderLabel. Rank scores these images at one place on the screen, and
 * ClearBest takes the sorted scores and gives back a caption or nothing. No state is kept between
 * calls, so a caller can draw the candidates once and rank them against each new grab.
 */
#include "tests/e2e/text_match.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "tests/sdl_pixels.h"
#include "window/blend.h"
#include "window/sdl_handles.h"

namespace quorvel::e2e {
namespace {

// Blending the same text onto the same colour gives the same pixels; this only
// absorbs rounding in a different blending path. A wrong glyph differs by far more.
constexpr int kChannelTolerance = 24;
// At most this many visibly differing pixels still count as a match.
constexpr int kNearlyExact = 4;
// The second best must differ in at least this many more pixels than the best.
constexpr int kClearMargin = 16;

bool Differs(TColor a, TColor b) {
  // One channel over the limit is enough: a difference of 24 still passes, 25 does not.
  return std::abs(a.r - b.r) > kChannelTolerance || std::abs(a.g - b.g) > kChannelTolerance ||
         std::abs(a.b - b.b) > kChannelTolerance;
}

}  // namespace

Pixels RenderLabel(TextRenderer& text, std::string_view caption, const TFont& font,
                   TColor background, int factor) {
  const SDL_Surface* rendered = text.Render(caption, font, factor);
  if (rendered == nullptr)
    throw std::invalid_argument("nothing to render");
  // The painter's way: fill with the parent's colour, blend the text onto it.
  const SurfaceHandle target(
      SDL_CreateRGBSurfaceWithFormat(0, rendered->w, rendered->h, 32, SDL_PIXELFORMAT_XRGB8888));
  if (!target)
    throw std::runtime_error(std::string("cannot make a surface: ") + SDL_GetError());
  SDL_FillRect(target.get(), nullptr,
               SDL_MapRGB(target->format, background.r, background.g, background.b));
  BlendInk(*target, 0, 0, AlphaOf(*rendered), font.Color);
  Pixels pixels(rendered->w, rendered->h, background);
  for (int y = 0; y < rendered->h; ++y) {
    for (int x = 0; x < rendered->w; ++x)
      pixels.Set(x, y, testing::ColorAt(*target, x, y));
  }
  return pixels;
}

std::vector<Candidate> LabelCandidates(TextRenderer& text, const std::vector<std::string>& captions,
                                       const TFont& font, TColor background) {
  std::vector<Candidate> candidates;
  candidates.reserve(captions.size());
  for (const std::string& caption : captions)
    candidates.push_back({caption, RenderLabel(text, caption, font, background)});
  return candidates;
}

std::vector<std::string> ClockTexts(int minutes) {
  std::vector<std::string> texts;
  for (int high = 0; high < minutes; ++high) {
    // Seconds below ten get a leading zero, so minute 1 and second 5 give "1:05".
    for (int low = 0; low < 60; ++low)
      texts.push_back(std::to_string(high) + ":" + (low < 10 ? "0" : "") + std::to_string(low));
  }
  return texts;
}

std::vector<Score> Rank(const Pixels& screen, Point at, const std::vector<Candidate>& candidates,
                        TColor background) {
  int width = 0;
  int height = 0;
  for (const Candidate& c : candidates) {
    width = std::max(width, c.image.Width());
    height = std::max(height, c.image.Height());
  }
  // Keeps the reads within the screen: a box 300 wide placed at x 500 on a 688-wide grab is
  // compared over 188 columns, and what lies beyond counts for no candidate.
  width = std::min(width, screen.Width() - at.x);
  height = std::min(height, screen.Height() - at.y);
  std::vector<Score> scores;
  for (const Candidate& c : candidates) {
    Score score{c.name, 0};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool inside = x < c.image.Width() && y < c.image.Height();
        const TColor expected = inside ? c.image.At(x, y) : background;
        score.mismatches += Differs(screen.At(at.x + x, at.y + y), expected) ? 1 : 0;
      }
    }
    scores.push_back(std::move(score));
  }
  // Equal scores stay in the order of the candidates, so the same grab gives the same ranking.
  std::stable_sort(scores.begin(), scores.end(),
                   [](const Score& a, const Score& b) { return a.mismatches < b.mismatches; });
  return scores;
}

std::optional<std::string> ClearBest(const std::vector<Score>& ranked, std::string* why) {
  std::ostringstream seen;
  for (std::size_t i = 0; i < std::min<std::size_t>(ranked.size(), 3); ++i)
    seen << (i == 0 ? "" : ", ") << '"' << ranked[i].name << "\" " << ranked[i].mismatches;
  // Written before the verdict, on success too, so a caller that polls is left with the scores of
  // its last grab.
  if (why != nullptr)
    *why = "best candidates (differing pixels): " + seen.str();
  if (ranked.empty() || ranked[0].mismatches > kNearlyExact)
    return std::nullopt;
  // Relies on the ascending order from Rank. With a best of 3, a second at 18 is refused and one
  // at 19 accepted; a lone candidate has only the limit above to meet.
  if (ranked.size() > 1 && ranked[1].mismatches < ranked[0].mismatches + kClearMargin)
    return std::nullopt;
  return ranked[0].name;
}

}  // namespace quorvel::e2e
