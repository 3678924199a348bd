#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "window/fonts.h"
#include "window/text.h"

namespace quorvel {
namespace {

std::uint32_t Read32(const FaceBytes& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 |
         static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 8 | static_cast<std::uint32_t>(bytes[at + 3]);
}

void Write32(FaceBytes& bytes, std::uint32_t value) {
  for (const int shift : {24, 16, 8, 0})
    bytes.push_back(static_cast<unsigned char>(value >> shift));
}

// Every occurrence of `from` in the font's tables, in one-byte and in UTF-16
// big-endian spelling, becomes `to`, of the same length: a renamed family.
void Rename(FaceBytes& font, const std::string& from, const std::string& to) {
  const auto replace = [&font](const std::vector<unsigned char>& a,
                               const std::vector<unsigned char>& b) {
    for (auto at = std::search(font.begin(), font.end(), a.begin(), a.end()); at != font.end();
         at = std::search(at + 1, font.end(), a.begin(), a.end()))
      std::copy(b.begin(), b.end(), at);
  };
  const auto wide = [](const std::string& s) {
    std::vector<unsigned char> w;
    for (const char c : s)
      w.insert(w.end(), {0, static_cast<unsigned char>(c)});
    return w;
  };
  replace({from.begin(), from.end()}, {to.begin(), to.end()});
  replace(wide(from), wide(to));
}

// A font collection of single-face font files: its header, each face's table
// directory with offsets into the collection, then every face's tables.
FaceBytes Collection(const std::vector<FaceBytes>& faces) {
  FaceBytes ttc{'t', 't', 'c', 'f', 0, 1, 0, 0};
  Write32(ttc, static_cast<std::uint32_t>(faces.size()));
  std::uint32_t directories = 12 + 4 * static_cast<std::uint32_t>(faces.size());
  std::uint32_t tables = directories;
  for (const FaceBytes& face : faces)
    tables += 12 + 16 * (static_cast<std::uint32_t>(face[4]) << 8 | face[5]);
  FaceBytes directoryBytes;
  FaceBytes tableBytes;
  for (const FaceBytes& face : faces) {
    Write32(ttc, directories + static_cast<std::uint32_t>(directoryBytes.size()));
    const std::uint32_t count = static_cast<std::uint32_t>(face[4]) << 8 | face[5];
    directoryBytes.insert(directoryBytes.end(), face.begin(), face.begin() + 12);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t record = 12 + 16 * i;
      directoryBytes.insert(directoryBytes.end(), face.begin() + static_cast<long>(record),
                            face.begin() + static_cast<long>(record + 8));
      const std::uint32_t offset = Read32(face, record + 8);
      const std::uint32_t length = Read32(face, record + 12);
      Write32(directoryBytes, tables + static_cast<std::uint32_t>(tableBytes.size()));
      Write32(directoryBytes, length);
      tableBytes.insert(tableBytes.end(), face.begin() + offset, face.begin() + offset + length);
      tableBytes.resize((tableBytes.size() + 3) / 4 * 4);
    }
  }
  ttc.insert(ttc.end(), directoryBytes.begin(), directoryBytes.end());
  ttc.insert(ttc.end(), tableBytes.begin(), tableBytes.end());
  return ttc;
}

// A font file that this process alone sees for as long as this lives.
class PrivateFont {
 public:
  PrivateFont(const std::filesystem::path& path, const FaceBytes& bytes) : path_(path) {
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    added_ = AddFontResourceExW(path_.c_str(), FR_PRIVATE, nullptr) > 0;
  }
  ~PrivateFont() {
    if (added_)
      RemoveFontResourceExW(path_.c_str(), FR_PRIVATE, nullptr);
    std::filesystem::remove(path_);
  }
  PrivateFont(const PrivateFont&) = delete;
  PrivateFont& operator=(const PrivateFont&) = delete;
  bool Added() const { return added_; }

 private:
  std::filesystem::path path_;
  bool added_ = false;
};

// Windows keeps many faces in collections (.ttc); GDI opens one face of it by
// name, and SDL_ttf needs the whole collection and the face's place in it.
TEST(GdiFonts, AFaceOfACollectionComesWholeWithItsIndex) {
  const FontSystem system = SystemFonts();
  TextRenderer text;
  const ResolvedFont serif = text.Resolve("Times New Roman");
  const ResolvedFont sans = text.Resolve("MS Sans Serif");
  const std::optional<FaceData> serifData = system.Load(serif);
  const std::optional<FaceData> sansData = system.Load(sans);
  ASSERT_TRUE(serifData && sansData);
  std::optional<FaceBytes> serifBytes = serifData->Copy();
  std::optional<FaceBytes> sansBytes = sansData->Copy();
  if (serif.Index != 0 || sans.Index != 0 || (*serifBytes)[0] == 't' || (*sansBytes)[0] == 't')
    GTEST_SKIP() << "the faces are in collections already";

  // Renamed, so that only the collection answers to the names.
  const auto renamed = [](const std::string& family) { return "Qz" + family.substr(2); };
  Rename(*serifBytes, serif.Family, renamed(serif.Family));
  Rename(*sansBytes, sans.Family, renamed(sans.Family));
  const FaceBytes collection = Collection({*serifBytes, *sansBytes});
  const PrivateFont installed(std::filesystem::temp_directory_path() / "quorvel-test.ttc",
                              collection);
  ASSERT_TRUE(installed.Added());

  const std::optional<FontMatch> match = system.Query(renamed(sans.Family));
  ASSERT_TRUE(match);
  ASSERT_FALSE(match->Families.empty());
  EXPECT_EQ(match->Families.front(), renamed(sans.Family));
  EXPECT_EQ(match->Index, 1);
  const ResolvedFont face{match->Families.front(), match->File, match->Index};
  const std::optional<FaceData> loaded = system.Load(face);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Copy(), collection);

  // The face opened from the collection is the sans one: it measures as the original.
  TextRenderer fromCollection(system);
  const std::string caption = "Лучший Результат";
  EXPECT_EQ(fromCollection.Measure(caption, TFont{renamed(sans.Family), 14}),
            text.Measure(caption, TFont{"MS Sans Serif", 14}));
}

}  // namespace
}  // namespace quorvel
