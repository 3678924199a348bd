#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "window/fonts.h"

namespace quorvel {

// The page has no font configuration: it brings its two faces, built into the
// program (web/CMakeLists.txt cuts them to the form's characters and writes
// them out as bytes). Both are Liberation, drawn to the widths of the form's
// families and covering Russian.
extern const unsigned char kSerifFace[];
extern const std::size_t kSerifFaceSize;
extern const unsigned char kSansFace[];
extern const std::size_t kSansFaceSize;

namespace {

struct EmbeddedFace {
  std::string_view family;
  std::string_view file;
  const unsigned char* bytes;
  const std::size_t* size;
};
const std::array kFaces{
    EmbeddedFace{"Liberation Serif", "LiberationSerif-Regular.ttf", kSerifFace, &kSerifFaceSize},
    EmbeddedFace{"Liberation Sans", "LiberationSans-Regular.ttf", kSansFace, &kSansFaceSize},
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
  for (const EmbeddedFace& face : kFaces) {
    if (face.file == resolved.File)
      return FaceBytes(face.bytes, face.bytes + *face.size);
  }
  return std::nullopt;
}

}  // namespace

FontSystem SystemFonts() {
  return FontSystem{AskPage, LoadFile};
}

}  // namespace quorvel
