/*
 * Answers font queries through fontconfig and reads a resolved face's file into memory.
 * SystemFonts loads one configuration, and the query it returns builds a pattern per call, lets
 * fontconfig pick the nearest face and copies the answer into a FontMatch. ReadFile needs no
 * configuration, just the path in a ResolvedFont.
 */
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "window/fontconfig_handles.h"
#include "window/fonts.h"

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
  // Both substitutions must come before FcFontMatch: they apply the configuration's aliases and
  // fill in the properties left open.
  FcConfigSubstitute(&config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());

  FcResult result = FcResultNoMatch;
  const FcPatternHandle face(FcFontMatch(&config, pattern.get(), &result));
  if (!face)
    return std::nullopt;
  FontMatch match;
  FcChar8* text = nullptr;
  // The nearest face may belong to another family than the one asked for, so the names it really
  // has are reported. AsString copies them, because the strings belong to the face's pattern.
  for (int i = 0; FcPatternGetString(face.get(), FC_FAMILY, i, &text) == FcResultMatch; ++i)
    match.Families.push_back(AsString(text));
  if (FcPatternGetString(face.get(), FC_FILE, 0, &text) == FcResultMatch)
    match.File = AsString(text);
  FcPatternGetInteger(face.get(), FC_INDEX, 0, &match.Index);
  FcBool outline = FcFalse;
  FcPatternGetBool(face.get(), FC_OUTLINE, 0, &outline);
  match.Outline = outline == FcTrue;
  FcLangSet* langs = nullptr;  // owned by the face
  // A face that lists the language just for another territory still counts.
  if (FcPatternGetLangSet(face.get(), FC_LANG, 0, &langs) == FcResultMatch)
    match.Cyrillic =
        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ru")) != FcLangDifferentLang;
  return match;
}

std::optional<FaceBytes> ReadFile(const ResolvedFont& face) {
  std::ifstream file(face.File, std::ios::binary);
  if (!file)
    return std::nullopt;
  FaceBytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // An empty file is refused like one that cannot be opened.
  if (file.bad() || bytes.empty())
    return std::nullopt;
  return bytes;
}

}  // namespace

FontSystem SystemFonts() {
  const std::shared_ptr<FcConfig> config(FcInitLoadConfigAndFonts(), FreeWith<FcConfigDestroy>{});
  // The captured pointer keeps the configuration alive as long as the query.
  FontQuery query = [config](std::string_view family) -> std::optional<FontMatch> {
    if (!config)
      return std::nullopt;
    return AskFontconfig(*config, family);
  };
  return FontSystem{std::move(query), ReadFile};
}

}  // namespace quorvel
