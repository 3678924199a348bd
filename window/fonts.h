#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "window/ports/fonts.h"

namespace quorvel {

// Families drawn with the same advance widths as `family`, best first. The form
// was laid out with the widths of its two families; these keep the labels from
// running into each other.
std::span<const std::string_view> MetricCompatible(std::string_view family);

// Whether two family names are the same, as font configurations compare them:
// ignoring case and blanks.
bool SameFamily(std::string_view a, std::string_view b);

// Chooses the face for `family`, deliberately: the family itself, else a
// metric-compatible family, and only when neither is installed whatever the
// configuration falls back to. Only outline faces covering Russian count.
// Empty when no usable face exists.
std::optional<ResolvedFont> ChooseFont(std::string_view family, const FontQuery& query);

}  // namespace quorvel
