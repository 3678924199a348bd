#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "rules/form1.h"
#include "tests/e2e/expected_frame.h"
#include "tests/e2e/pixels.h"
#include "tests/e2e/places.h"
#include "window/text.h"

namespace quorvel::e2e {

// The field's stored place, the bottom band once the field has jumped twice: a
// pointer resting there from the first frame loses at the 400-ms step.
inline constexpr Point kRestingOnField{300, 296};

// A game left alone while the pointer rests on the field: play at each clock
// step, then, once it is over a band, the loss at that moment and the clock's
// 16 growth steps. Every frame the window shows is held to the form drawn whole
// in one of those states, in their order; anything else (a stale text, a band
// half moved, a frame half pushed) is a stranger.
class RestingLoss {
 public:
  // Draws the frames of play first, so that a game started after this is
  // watched from its first frame. `covered` (form pixels) is left out of every
  // comparison: where a compositor draws its pointer into the window's pixels.
  explicit RestingLoss(int factor, std::optional<Rect> covered = {});

  // Takes one grab of the client area (at the factor's size); true once it shows
  // the end of a loss's growth. Grabs before the window first shows are skipped.
  bool Record(const Pixels& shot);

  // What the grabs recorded so far showed, judged: empty when every frame was
  // one of the states, in order, and the growth was seen to its end.
  std::vector<std::string> Faults();

  // The clock step the loss came at (valid once Record returned true).
  Millis LostAt() const { return lostAt_.value_or(-1); }
  // One digest of every different frame seen, in order: two platforms that
  // showed the same frames in the same order have the same.
  std::uint64_t SequenceDigest() const;
  // "N frames, M of the loss at L ms, sequence digest D": for the test's output.
  std::string Summary() const;

 private:
  std::unique_ptr<TForm1> Model();
  // The form drawn whole, with the covered part blanked out.
  Pixels Drawn(const TForm1& form);
  Pixels Uncovered(Pixels shot) const;
  Pixels Lost(Millis at, int step);
  void DrawEnds();

  struct Seen {
    std::uint64_t digest;
    Pixels shot;
  };

  int factor_;
  std::optional<Rect> covered_;
  TextRenderer text_;
  std::unordered_map<std::uint64_t, Millis> play_;
  // The growth's last frame of each loss the game may have come to.
  std::unordered_map<std::uint64_t, Millis> ends_;
  std::optional<Millis> lastPlay_;
  std::optional<Millis> lostAt_;
  std::vector<Seen> seen_;  // each different frame once, in the order shown
  int lossFrames_ = 0;
};

}  // namespace quorvel::e2e
