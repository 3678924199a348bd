#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "window/handle.h"
#include "window/ports/fonts.h"

namespace quorvel {
namespace {

using DcHandle = Handle<HDC__, DeleteDC>;
using GdiFontHandle = Handle<HFONT__, DeleteObject>;

// GDI's names for the tables of a font file: the tag's bytes in file order.
constexpr DWORD Tag(const char (&name)[5]) {
  return static_cast<DWORD>(static_cast<unsigned char>(name[0])) |
         static_cast<DWORD>(static_cast<unsigned char>(name[1])) << 8 |
         static_cast<DWORD>(static_cast<unsigned char>(name[2])) << 16 |
         static_cast<DWORD>(static_cast<unsigned char>(name[3])) << 24;
}
constexpr DWORD kWholeFile = 0;  // the face's own data (a collection's: only that face's)
constexpr DWORD kCollection = Tag("ttcf");

// Every letter of the Russian alphabet, capitals and small, with Ё and ё.
constexpr std::wstring_view kRussianLetters =
    L"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";

std::wstring Wide(std::string_view utf8) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::string Utf8(std::wstring_view wide) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length,
                      nullptr, nullptr);
  return utf8;
}

// GDI's best regular upright face for a family, with Russian letters preferred,
// selected into a memory device context for as long as this lives.
class SelectedFace {
 public:
  explicit SelectedFace(std::string_view family) : dc_(CreateCompatibleDC(nullptr)) {
    LOGFONTW wanted{};
    wanted.lfHeight = -32;
    wanted.lfWeight = FW_NORMAL;
    wanted.lfCharSet = RUSSIAN_CHARSET;
    wanted.lfQuality = ANTIALIASED_QUALITY;
    const std::wstring name = Wide(family).substr(0, LF_FACESIZE - 1);
    name.copy(wanted.lfFaceName, name.size());
    font_.reset(CreateFontIndirectW(&wanted));
    if (dc_ && font_)
      previous_ = SelectObject(dc_.get(), font_.get());
  }
  ~SelectedFace() {
    if (previous_ != nullptr)
      SelectObject(dc_.get(), previous_);
  }
  SelectedFace(const SelectedFace&) = delete;
  SelectedFace& operator=(const SelectedFace&) = delete;

  bool Selected() const { return previous_ != nullptr; }
  HDC Dc() const { return dc_.get(); }

  // The size of a table, or of the whole file; nothing when the face has no such data.
  std::optional<DWORD> DataSize(DWORD table) const {
    const DWORD size = GetFontData(dc_.get(), table, 0, nullptr, 0);
    if (size == GDI_ERROR || size == 0)
      return std::nullopt;
    return size;
  }

  std::optional<FaceBytes> Data(DWORD table, DWORD offset, DWORD size) const {
    FaceBytes bytes(size);
    if (GetFontData(dc_.get(), table, offset, bytes.data(), size) != size)
      return std::nullopt;
    return bytes;
  }

 private:
  // Declared first: the font is deselected and deleted before its context goes.
  DcHandle dc_;
  GdiFontHandle font_;
  HGDIOBJ previous_ = nullptr;
};

std::uint32_t BigEndian32(const FaceBytes& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 |
         static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 8 | static_cast<std::uint32_t>(bytes[at + 3]);
}

// The face's own table directory (its header and one 16-byte record per table).
std::optional<FaceBytes> TableDirectory(const SelectedFace& face, DWORD table, DWORD offset) {
  const std::optional<FaceBytes> header = face.Data(table, offset, 12);
  if (!header)
    return std::nullopt;
  const DWORD tables = static_cast<DWORD>((*header)[4]) << 8 | (*header)[5];
  return face.Data(table, offset, 12 + 16 * tables);
}

// Which face of its collection the selected face is: the one whose table directory
// is the face's own (the directories hold each table's place in the file). 0 for a
// face that is a file of its own.
int CollectionIndex(const SelectedFace& face) {
  if (!face.DataSize(kCollection))
    return 0;
  const std::optional<FaceBytes> own = TableDirectory(face, kWholeFile, 0);
  const std::optional<FaceBytes> header = face.Data(kCollection, 0, 12);
  if (!own || !header)
    return 0;
  const std::uint32_t faces = BigEndian32(*header, 8);
  const std::optional<FaceBytes> offsets = face.Data(kCollection, 12, 4 * faces);
  for (std::uint32_t i = 0; offsets && i < faces; ++i) {
    if (TableDirectory(face, kCollection, BigEndian32(*offsets, 4 * i)) == own)
      return static_cast<int>(i);
  }
  return 0;
}

bool CoversRussian(const SelectedFace& face) {
  std::array<WORD, kRussianLetters.size()> glyphs{};
  if (GetGlyphIndicesW(face.Dc(), kRussianLetters.data(), static_cast<int>(kRussianLetters.size()),
                       glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
    return false;
  for (const WORD glyph : glyphs) {
    if (glyph == 0xFFFF)
      return false;
  }
  return true;
}

std::optional<FontMatch> AskGdi(std::string_view family) {
  const SelectedFace face(family);
  if (!face.Selected())
    return std::nullopt;
  std::array<wchar_t, LF_FACESIZE> name{};
  const int length = GetTextFaceW(face.Dc(), static_cast<int>(name.size()), name.data());
  TEXTMETRICW metrics{};
  if (length <= 0 || !GetTextMetricsW(face.Dc(), &metrics))
    return std::nullopt;
  FontMatch match;
  match.Families.push_back(Utf8(std::wstring_view(name.data())));
  // GDI opens its faces by name, not by file; the name is the face's key here.
  match.File = "gdi:" + match.Families.front();
  // Bitmap and stroke fonts have no sfnt tables, which is all SDL_ttf can open.
  match.Outline = (metrics.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR)) != 0 &&
                  face.DataSize(kWholeFile).has_value();
  match.Cyrillic = CoversRussian(face);
  match.Index = match.Outline ? CollectionIndex(face) : 0;
  return match;
}

// The whole file the face is in, a collection with all its faces included, as
// SDL_ttf opens it by index.
std::optional<FaceBytes> LoadWithGdi(const ResolvedFont& resolved) {
  const SelectedFace face(resolved.Family);
  if (!face.Selected())
    return std::nullopt;
  for (const DWORD table : {kCollection, kWholeFile}) {
    if (const std::optional<DWORD> size = face.DataSize(table))
      return face.Data(table, 0, *size);
  }
  return std::nullopt;
}

}  // namespace

FontSystem SystemFonts() {
  return FontSystem{AskGdi, LoadWithGdi};
}

}  // namespace quorvel
