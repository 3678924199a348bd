#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/file_descriptor.h"
#include "platform/linux/fontconfig_file.h"
#include "platform/linux/fontconfig_handles.h"
#include "window/ports/fonts.h"

namespace quorvel {
namespace {

std::string AsString(const FcChar8* text) {
  return std::string(reinterpret_cast<const char*>(text));
}

std::optional<FontMatch> AskFontconfig(FcConfig& config, std::string_view family) {
  const FcPatternHandle pattern(FcPatternCreate());
  const std::string name(family);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  const FcLangSetHandle russian(FcLangSetCreate());
  FcLangSetAdd(russian.get(), reinterpret_cast<const FcChar8*>("ru"));
  FcPatternAddLangSet(pattern.get(), FC_LANG, russian.get());
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  FcConfigSubstitute(&config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());

  FcResult result = FcResultNoMatch;
  const FcPatternHandle face(FcFontMatch(&config, pattern.get(), &result));
  if (!face)
    return std::nullopt;
  FontMatch match;
  FcChar8* text = nullptr;
  for (int i = 0; FcPatternGetString(face.get(), FC_FAMILY, i, &text) == FcResultMatch; ++i)
    match.Families.push_back(AsString(text));
  if (FcPatternGetString(face.get(), FC_FILE, 0, &text) == FcResultMatch)
    match.File = AsString(text);
  FcPatternGetInteger(face.get(), FC_INDEX, 0, &match.Index);
  FcBool outline = FcFalse;
  FcPatternGetBool(face.get(), FC_OUTLINE, 0, &outline);
  match.Outline = outline == FcTrue;
  FcLangSet* langs = nullptr;  // owned by the face
  if (FcPatternGetLangSet(face.get(), FC_LANG, 0, &langs) == FcResultMatch)
    match.Cyrillic =
        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ru")) != FcLangDifferentLang;
  return match;
}

std::optional<FaceData> ReadFile(const ResolvedFont& face) {
  std::ifstream file(face.File, std::ios::binary | std::ios::ate);
  if (!file)
    return std::nullopt;
  // In one read of the size the file has: a font is half a megabyte, and this is
  // on the way to the first frame.
  const std::streamoff size = file.tellg();
  if (size <= 0 || !file.seekg(0))
    return std::nullopt;
  FaceBytes bytes(static_cast<std::size_t>(size));
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size))
    return std::nullopt;
  return FaceData(std::move(bytes));
}

// Mapped read-only: a font is half a megabyte, of which the text engine reads a
// few tables and the glyphs it draws. Read whole where the file cannot be mapped.
std::optional<FaceData> MapFile(const ResolvedFont& face) {
  void* mapped = MAP_FAILED;
  std::size_t size = 0;
  {
    const FileDescriptor file(open(face.File.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
      return std::nullopt;
    struct stat status {};
    if (fstat(file.Get(), &status) == 0 && status.st_size > 0) {
      size = static_cast<std::size_t>(status.st_size);
      mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.Get(), 0);
    }
  }  // the mapping keeps the file
  if (mapped == MAP_FAILED)
    return ReadFile(face);
  std::shared_ptr<const void> owner(
      mapped, [size](const void* pages) { munmap(const_cast<void*>(pages), size); });
  return FaceData(std::move(owner), static_cast<const unsigned char*>(mapped), size);
}

using ConfigHandle = std::shared_ptr<FcConfig>;

// Only where the fonts and their caches are: the directories and cache
// directories the system's main configuration file names, and the user's own
// file; a main file that cannot be read exactly as fontconfig reads it is left to
// fontconfig. The rest of the configuration (some sixty files of substitution and
// rendering rules, about 8 ms to parse, against under 1 ms for this) is not
// needed: the families are chosen by name (ChooseFont), and SDL_ttf renders.
ConfigHandle FontLocations() {
  ConfigHandle config(FcConfigCreate(), FreeWith<FcConfigDestroy>{});
  if (!config)
    return nullptr;
  // Asked of this configuration: asked of none, fontconfig would load its default one.
  const Handle<FcChar8, FcStrFree> file(FcConfigGetFilename(config.get(), nullptr));
  if (!file)
    return nullptr;
  const std::optional<std::string> xml = ReadConfigFile(reinterpret_cast<const char*>(file.get()));
  if (!xml)
    return nullptr;
  const std::optional<FontFolders> folders = ReadFontFolders(*xml);
  if (!folders || folders->dirs.empty() || folders->cacheDirs.empty())
    return nullptr;
  const std::string document =
      "<?xml version=\"1.0\"?>\n<fontconfig>\n" + folders->dirs + folders->cacheDirs +
      "<include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/fonts.conf</include>\n"
      "</fontconfig>\n";
  if (FcConfigParseAndLoadFromMemory(
          config.get(), reinterpret_cast<const FcChar8*>(document.c_str()), FcFalse) != FcTrue ||
      FcConfigBuildFonts(config.get()) != FcTrue)
    return nullptr;
  const FcFontSet* fonts = FcConfigGetFonts(config.get(), FcSetSystem);
  if (fonts == nullptr || fonts->nfont == 0)
    return nullptr;
  return config;
}

}  // namespace

FontSystem SystemFonts() {
  ConfigHandle config = FontLocations();
  // A configuration whose fonts the main file does not locate is loaded whole.
  if (!config)
    config.reset(FcInitLoadConfigAndFonts(), FreeWith<FcConfigDestroy>{});
  // Looked up at start only: no rescanning of the font directories later.
  if (config)
    FcConfigSetRescanInterval(config.get(), 0);
  FontQuery query = [config](std::string_view family) -> std::optional<FontMatch> {
    if (!config)
      return std::nullopt;
    return AskFontconfig(*config, family);
  };
  return FontSystem{std::move(query), MapFile};
}

}  // namespace quorvel
