#pragma once

#include <optional>
#include <vector>

#include "tests/e2e/pixels.h"

namespace quorvel::e2e {

// The rows the bands take in the client area, read down columns where no label
// lies: at 4 (the background beside the field, or a band), 300 and 686.
inline constexpr int kClientHeight = 446;
inline constexpr int kLostPosition = 140;

// A column as the stored form lays it out: top band 0..139, background 140..143,
// field 144..296, background 297..303, bottom band 304..443, background 444..445.
std::vector<Run> StoredColumn();
// A column with the field's top at `position`: top band above it, field 153 rows,
// bottom band to the window's bottom edge.
std::vector<Run> PlayColumn(int position);

// Whether the window is on the screen and painted: rows 140..152 are aqua
// across the client area's width in every layout, stored, played or lost.
bool Shown(const Pixels& client);
bool ShowsStoredLayout(const Pixels& client);
// The field's top row when the bands show a play layout at every column read.
std::optional<int> PlayPosition(const Pixels& client);
// Top band 0..139, field 140..292 and bottom band 293..445, read around the
// banner and the grown clock that lie on them.
bool ShowsLostLayout(const Pixels& client);

}  // namespace quorvel::e2e
