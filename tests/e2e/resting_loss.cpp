#include "tests/e2e/resting_loss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "tests/e2e/bands.h"

namespace quorvel::e2e {
namespace {

// Frames of play are drawn for this long: longer than a slow start and the wait
// for a jump of the field that leaves the pointer over a band.
constexpr Millis kPlayDrawn = 30000;
// The clock grows in 16 steps of 200 ms.
constexpr int kGrowthSteps = 16;
// Where no frame of play was seen (the window showed late on a busy machine),
// the loss came at one of the first steps.
constexpr Millis kLatestUnseenLoss = 5000;

}  // namespace

RestingLoss::RestingLoss(int factor, std::optional<Rect> covered)
    : factor_(factor), covered_(covered) {
  const auto model = Model();
  for (Millis t = 0; t <= kPlayDrawn; t += 100) {
    model->AdvanceTo(t);
    play_.emplace(Digest(Drawn(*model)), t);
  }
}

Pixels RestingLoss::Drawn(const TForm1& form) {
  return Uncovered(WholeDrawn(form, factor_));
}

Pixels RestingLoss::Uncovered(Pixels shot) const {
  if (!covered_)
    return shot;
  const Rect& r = *covered_;
  for (int y = std::max(0, r.y * factor_); y < std::min(shot.Height(), r.Bottom() * factor_); ++y) {
    for (int x = std::max(0, r.x * factor_); x < std::min(shot.Width(), r.Right() * factor_); ++x)
      shot.Set(x, y, TColor{255, 0, 255});
  }
  return shot;
}

std::unique_ptr<TForm1> RestingLoss::Model() {
  // Measured at the factor it is drawn at, as the game measures its labels.
  return std::make_unique<TForm1>([this](std::string_view caption, const TFont& font) {
    return text_.Measure(caption, font, factor_);
  });
}

// The loss `at` that clock step, after its timers (ties: the field's jump and
// the clock's step come before the resting check), `step` growth steps on.
Pixels RestingLoss::Lost(Millis at, int step) {
  const auto model = Model();
  model->AdvanceTo(at);
  model->Panel3MouseMove(model->Panel3, {}, 0, 0);
  model->AdvanceTo(at + 200 * step);
  return Drawn(*model);
}

void RestingLoss::DrawEnds() {
  // The loss came after the last step of play seen: at it, between it and the
  // next, or at the next (a step that loses is never shown as play).
  const Millis from = lastPlay_ ? std::max<Millis>(0, *lastPlay_ - 100) : 0;
  const Millis to = lastPlay_ ? *lastPlay_ + 300 : kLatestUnseenLoss;
  for (Millis at = from; at <= to; at += 100)
    ends_.emplace(Digest(Lost(at, kGrowthSteps)), at);
}

bool RestingLoss::Record(const Pixels& grab) {
  if (seen_.empty() && !Shown(factor_ == 1 ? grab : Downsampled(grab, factor_)))
    return false;
  const Pixels shot = Uncovered(grab);
  const std::uint64_t digest = Digest(shot);
  if (seen_.empty() || seen_.back().digest != digest)
    seen_.push_back({digest, shot});
  if (const auto found = play_.find(digest); found != play_.end()) {
    lastPlay_ = std::max(lastPlay_.value_or(0), found->second);
    return false;
  }
  // Drawn at the first frame that is no play, which is kept first.
  if (ends_.empty())
    DrawEnds();
  const auto end = ends_.find(digest);
  if (end == ends_.end())
    return false;
  lostAt_ = end->second;
  return true;
}

std::uint64_t RestingLoss::SequenceDigest() const {
  std::uint64_t hash = 14695981039346656037u;  // FNV-1a over the frames' digests
  for (const Seen& seen : seen_) {
    for (int shift = 0; shift < 64; shift += 8) {
      hash ^= (seen.digest >> shift) & 0xFF;
      hash *= 1099511628211u;
    }
  }
  return hash;
}

std::string RestingLoss::Summary() const {
  char digest[20];
  std::snprintf(digest, sizeof digest, "%016llx",
                static_cast<unsigned long long>(SequenceDigest()));
  return std::to_string(seen_.size()) + " frames, " + std::to_string(lossFrames_) +
         " of the loss at " + std::to_string(LostAt()) + " ms, sequence digest " + digest;
}

std::vector<std::string> RestingLoss::Faults() {
  std::vector<std::string> faults;
  if (!lostAt_) {
    faults.push_back(
        "the clock was never seen grown to its end after a loss; the last play "
        "step seen was " +
        std::to_string(lastPlay_.value_or(-1)) + " ms");
    return faults;
  }
  std::unordered_map<std::uint64_t, int> loss;
  Pixels firstLost;
  for (int step = 0; step <= kGrowthSteps; ++step) {
    Pixels frame = Lost(*lostAt_, step);
    loss.emplace(Digest(frame), step);
    if (step == 0)
      firstLost = std::move(frame);
  }
  const std::string lostAt = "the loss at " + std::to_string(*lostAt_) + " ms";
  Millis played = -1;
  int step = -1;
  lossFrames_ = 0;
  for (std::size_t i = 0; i < seen_.size(); ++i) {
    const std::string frame =
        "frame " + std::to_string(i + 1) + " of " + std::to_string(seen_.size()) + ": ";
    if (const auto p = play_.find(seen_[i].digest); p != play_.end()) {
      if (step >= 0)
        faults.push_back(frame + "play at " + std::to_string(p->second) + " ms after " + lostAt);
      else if (p->second < played || p->second > *lostAt_)
        faults.push_back(frame + "play at " + std::to_string(p->second) + " ms after play at " +
                         std::to_string(played) + " ms, before " + lostAt);
      played = p->second;
    } else if (const auto l = loss.find(seen_[i].digest); l != loss.end()) {
      if (l->second < step)
        faults.push_back(frame + "growth step " + std::to_string(l->second) + " after step " +
                         std::to_string(step));
      step = l->second;
      ++lossFrames_;
    } else {
      faults.push_back(frame + "the form drawn whole never shows it: " +
                       std::to_string(Differing(seen_[i].shot, firstLost)) +
                       " pixels differ from the first frame of " + lostAt);
      const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
      std::string name = test != nullptr ? test->name() : "resting-loss";
      std::replace(name.begin(), name.end(), '/', '-');
      SavePpm(seen_[i].shot, name + "-stranger-" + std::to_string(i + 1) + ".ppm");
    }
  }
  return faults;
}

}  // namespace quorvel::e2e
