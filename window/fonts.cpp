#include "window/fonts.h"

#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace quorvel {
namespace {

// Liberation and the Croscore fonts were drawn to the widths of the Microsoft
// families; Microsoft Sans Serif is the outline successor of the bitmap MS Sans Serif.
constexpr std::array<std::string_view, 2> kTimesNewRoman{"Liberation Serif", "Tinos"};
constexpr std::array<std::string_view, 3> kMsSansSerif{"Microsoft Sans Serif", "Liberation Sans",
                                                       "Arimo"};

struct Substitutes {
  std::string_view family;
  std::span<const std::string_view> compatible;
};

constexpr std::array kSubstitutes{
    Substitutes{"Times New Roman", kTimesNewRoman},
    Substitutes{"MS Sans Serif", kMsSansSerif},
};

bool Usable(const FontMatch& match) {
  return match.Cyrillic && match.Outline && !match.File.empty() && !match.Families.empty();
}

// The name under which a usable match goes by `family`, if it does.
std::optional<std::string> MatchedAs(const std::optional<FontMatch>& match,
                                     std::string_view family) {
  if (!match || !Usable(*match))
    return std::nullopt;
  for (const std::string& name : match->Families) {
    if (SameFamily(name, family))
      return name;
  }
  return std::nullopt;
}

}  // namespace

FaceData::FaceData(FaceBytes held) {
  auto owned = std::make_shared<const FaceBytes>(std::move(held));
  data_ = owned->data();
  size_ = owned->size();
  owner_ = std::move(owned);
}

std::span<const std::string_view> MetricCompatible(std::string_view family) {
  for (const Substitutes& entry : kSubstitutes) {
    if (SameFamily(entry.family, family))
      return entry.compatible;
  }
  return {};
}

bool SameFamily(std::string_view a, std::string_view b) {
  const auto next = [](std::string_view& s) {
    while (!s.empty() && s.front() == ' ')
      s.remove_prefix(1);
  };
  for (;;) {
    next(a);
    next(b);
    if (a.empty() || b.empty())
      return a.empty() && b.empty();
    if (std::tolower(static_cast<unsigned char>(a.front())) !=
        std::tolower(static_cast<unsigned char>(b.front())))
      return false;
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
}

std::optional<ResolvedFont> ChooseFont(std::string_view family, const FontQuery& query) {
  const auto chosen = [](const FontMatch& match, std::string name) {
    return ResolvedFont{std::move(name), match.File, match.Index};
  };
  const std::optional<FontMatch> own = query(family);
  if (const auto name = MatchedAs(own, family))
    return chosen(*own, *name);
  for (const std::string_view substitute : MetricCompatible(family)) {
    const std::optional<FontMatch> match = query(substitute);
    if (const auto name = MatchedAs(match, substitute))
      return chosen(*match, *name);
  }
  // Neither the family nor one with its widths: the labels may crowd, but the
  // game stays playable.
  if (own && Usable(*own))
    return chosen(*own, own->Families.front());
  return std::nullopt;
}

}  // namespace quorvel
