#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The face a family of the form is drawn with.
struct ResolvedFont {
  std::string Family;  // the family actually chosen, as the font names itself
  std::string File;    // the font file; under GDI, which gives no file, "gdi:" and the face
  int Index = 0;       // the face inside a font collection
  friend bool operator==(const ResolvedFont&, const ResolvedFont&) = default;
};

// What the font configuration answers when asked for one family.
struct FontMatch {
  std::vector<std::string> Families;  // every name the face goes by
  std::string File;
  int Index = 0;
  bool Cyrillic = false;  // covers Russian
  bool Outline = false;   // scalable, so it can be opened at any pixel size
};

// Asks the font configuration for its best face for a family; empty when it has
// no face at all.
using FontQuery = std::function<std::optional<FontMatch>(std::string_view family)>;

// The bytes of a font file (or collection), as the text engine opens every size from.
using FaceBytes = std::vector<unsigned char>;

// A font file's bytes as loaded: held in memory, or mapped from the file, where
// only the pages the text engine reads take memory and they are the page cache's,
// shared with every other program using the font. Copies share the bytes.
class FaceData {
 public:
  FaceData() = default;
  FaceData(FaceBytes held);  // NOLINT: bytes in memory are face data as they stand
  // `size` bytes at `data`, kept as long as `owner` lives.
  FaceData(std::shared_ptr<const void> owner, const unsigned char* data, std::size_t size)
      : owner_(std::move(owner)), data_(data), size_(size) {}

  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const unsigned char* begin() const { return data_; }
  const unsigned char* end() const { return data_ + size_; }
  FaceBytes Copy() const { return FaceBytes(begin(), end()); }

 private:
  std::shared_ptr<const void> owner_;
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

// Where a platform's fonts come from: its lookup, and the bytes of a face it chose
// (empty when they cannot be had). Each platform has one, chosen by the build.
struct FontSystem {
  FontQuery Query;
  std::function<std::optional<FaceData>(const ResolvedFont& face)> Load;
};

// This platform's fonts: fontconfig on Linux, GDI on Windows, each asked for regular
// upright faces with Russian; the whole font file (or collection) as the bytes,
// mapped from the file on Linux, copied out of GDI on Windows.
// Throws std::runtime_error, with one line naming it, when the platform's font
// configuration is something that cannot be read as a file (a FIFO, a device).
FontSystem SystemFonts();

}  // namespace quorvel
