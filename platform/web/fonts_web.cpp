#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "window/fonts.h"

namespace quorvel {
namespace {

// The page has no font configuration: it brings its two faces, loaded into the
// program's file system before it starts (web/quorvel.html). Both are Liberation,
// drawn to the widths of the form's families and covering Russian.
struct EmbeddedFace {
  std::string_view family;
  std::string_view file;
};
constexpr std::array kFaces{
    EmbeddedFace{"Liberation Serif", "/fonts/LiberationSerif-Regular.ttf"},
    EmbeddedFace{"Liberation Sans", "/fonts/LiberationSans-Regular.ttf"},
};

// Only the faces the page brings, by their own names; the form's families find
// them as their metric-compatible substitutes.
std::optional<FontMatch> AskPage(std::string_view family) {
  for (const EmbeddedFace& face : kFaces) {
    if (SameFamily(face.family, family)) {
      return FontMatch{.Families = {std::string(face.family)},
                       .File = std::string(face.file),
                       .Cyrillic = true,
                       .Outline = true};
    }
  }
  return std::nullopt;
}

std::optional<FaceBytes> LoadFile(const ResolvedFont& resolved) {
  std::ifstream file(resolved.File, std::ios::binary);
  if (!file)
    return std::nullopt;
  FaceBytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file.good() && !file.eof())
    return std::nullopt;
  return bytes;
}

}  // namespace

FontSystem SystemFonts() {
  return FontSystem{AskPage, LoadFile};
}

}  // namespace quorvel
