/*
 * Recognises a window layout in a screenshot by comparing the colour runs of a few columns with
 * those the layout should give. Runs must match exactly, colours and rows alike. PlayPosition
 * derives a candidate from one column, then confirms it on all three.
 */
#include "tests/e2e/bands.h"

#include <array>

namespace quorvel::e2e {
namespace {

constexpr int kFieldHeight = 153;
constexpr int kLast = kClientHeight - 1;
// Clear of every label in every state but the about screen.
constexpr std::array kClearColumns{4, 300, 686};
// Beside the banner: on the field, left of it; on the bands, clear of the clock.
constexpr int kLeftOfBanner = 50;

bool AllColumnsShow(const Pixels& client, const std::vector<Run>& expected) {
  for (const int x : kClearColumns) {
    if (client.Column(x, 0, kLast) != expected)
      return false;
  }
  return true;
}

}  // namespace

std::vector<Run> StoredColumn() {
  // Background and field are both aqua, so rows 140..303 merge into one run.
  return {{clBlack, 0, 139}, {clAqua, 140, 303}, {clBlack, 304, 443}, {clAqua, 444, 445}};
}

std::vector<Run> PlayColumn(int position) {
  std::vector<Run> runs;
  if (position > 0)
    runs.push_back({clBlack, 0, position - 1});
  runs.push_back({clAqua, position, position + kFieldHeight - 1});
  // At position 293 the field ends on row 445, so no bottom band is added.
  if (position + kFieldHeight <= kLast)
    runs.push_back({clBlack, position + kFieldHeight, kLast});
  return runs;
}

bool Shown(const Pixels& client) {
  // A field topped anywhere from 0 to 140 covers these rows.
  const Rect alwaysAqua{0, 140, client.Width(), 13};
  return client.CountOther(alwaysAqua, clAqua) == 0;
}

bool ShowsStoredLayout(const Pixels& client) {
  return AllColumnsShow(client, StoredColumn());
}

std::optional<int> PlayPosition(const Pixels& client) {
  const std::vector<Run> runs = client.Column(kClearColumns[1], 0, kLast);
  if (runs.empty())
    return std::nullopt;
  const int position = runs.front().color == clBlack ? runs.front().last + 1 : 0;
  // The stored layout also yields 140 but fails here: its aqua ends at 303, not 292.
  if (AllColumnsShow(client, PlayColumn(position)))
    return position;
  return std::nullopt;
}

bool ShowsLostLayout(const Pixels& client) {
  // Has three runs, since both bands exist at 140; the indexes below rely on that.
  const std::vector<Run> lost = PlayColumn(kLostPosition);
  const int fieldEnd = kLostPosition + kFieldHeight;
  return client.Column(kClearColumns[0], 0, kLast) == lost &&
         client.Column(kClearColumns[2], 0, kLast) == lost &&
         client.Column(kClearColumns[1], 0, kLostPosition - 1) == std::vector<Run>{lost[0]} &&
         client.Column(kClearColumns[1], fieldEnd, kLast) == std::vector<Run>{lost[2]} &&
         client.Column(kLeftOfBanner, kLostPosition, fieldEnd - 1) == std::vector<Run>{lost[1]};
}

}  // namespace quorvel::e2e
