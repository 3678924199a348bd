#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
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

// stdio rather than a file stream: iostreams would bring the locale machinery
// into the page's code.
std::optional<FaceBytes> LoadFile(const ResolvedFont& resolved) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      std::fopen(resolved.File.c_str(), "rb"), &std::fclose);
  if (!file)
    return std::nullopt;
  FaceBytes bytes;
  unsigned char chunk[16384];
  std::size_t read = 0;
  while ((read = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
    bytes.insert(bytes.end(), chunk, chunk + read);
  if (std::ferror(file.get()))
    return std::nullopt;
  return bytes;
}

}  // namespace

FontSystem SystemFonts() {
  return FontSystem{AskPage, LoadFile};
}

}  // namespace quorvel
