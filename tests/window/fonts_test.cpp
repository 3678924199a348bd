#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/fonts.h"
#include "window/text.h"

namespace quorvel {
namespace {

// A font configuration in miniature: the faces installed, and the face it
// answers with for any family it does not have, as fontconfig does.
struct FakeFonts {
  std::map<std::string, FontMatch, std::less<>> installed;
  std::optional<FontMatch> fallback;

  // Every face reads as these bytes, which are no font.
  FontSystem System(std::optional<FaceBytes> bytes = FaceBytes{'n', 'o'}) const {
    return FontSystem{Query(), [bytes](const ResolvedFont&) { return bytes; }};
  }

  FontQuery Query() const {
    return [this](std::string_view family) -> std::optional<FontMatch> {
      for (const auto& [name, match] : installed) {
        if (SameFamily(name, family))
          return match;
      }
      return fallback;
    };
  }
};

FontMatch Face(std::string family, bool cyrillic = true, bool outline = true) {
  return FontMatch{{family}, "/fonts/" + family + ".ttf", 0, cyrillic, outline};
}

struct ChoiceCase {
  std::string_view name;
  std::vector<FontMatch> installed;
  std::optional<FontMatch> fallback;
  std::string_view family;
  std::optional<std::string> expected;  // the family chosen; empty for none
};

const FontMatch kDejaVu = Face("DejaVu Sans");

const std::array kChoices{
    ChoiceCase{"the family itself",
               {Face("MS Sans Serif"), Face("Liberation Sans")},
               kDejaVu,
               "MS Sans Serif",
               "MS Sans Serif"},
    ChoiceCase{"metric-compatible before the weak fallback",
               {Face("Liberation Sans")},
               kDejaVu,
               "MS Sans Serif",
               "Liberation Sans"},
    ChoiceCase{"substitutes in their order",
               {Face("Tinos"), Face("Liberation Serif")},
               kDejaVu,
               "Times New Roman",
               "Liberation Serif"},
    ChoiceCase{"the later substitute", {Face("Arimo")}, kDejaVu, "MS Sans Serif", "Arimo"},
    ChoiceCase{"family without Russian",
               {Face("Times New Roman", false), Face("Tinos")},
               kDejaVu,
               "Times New Roman",
               "Tinos"},
    ChoiceCase{"family only as a bitmap",
               {Face("MS Sans Serif", true, false), Face("Liberation Sans")},
               kDejaVu,
               "ms sans serif",
               "Liberation Sans"},
    ChoiceCase{"names compared without case and blanks",
               {Face("LiberationSerif")},
               kDejaVu,
               "times new roman",
               "LiberationSerif"},
    ChoiceCase{"only the fallback", {}, kDejaVu, "Times New Roman", "DejaVu Sans"},
    ChoiceCase{
        "fallback without Russian", {}, Face("Latin Only", false), "MS Sans Serif", std::nullopt},
    ChoiceCase{"no face at all", {}, std::nullopt, "Times New Roman", std::nullopt},
};

TEST(ChooseFont, PrefersTheFamilyThenItsWidthsThenAnyFace) {
  for (const ChoiceCase& c : kChoices) {
    SCOPED_TRACE(c.name);
    FakeFonts fonts{{}, c.fallback};
    for (const FontMatch& face : c.installed)
      fonts.installed.emplace(face.Families.front(), face);
    const std::optional<ResolvedFont> chosen = ChooseFont(c.family, fonts.Query());
    ASSERT_EQ(chosen.has_value(), c.expected.has_value());
    if (!chosen)
      continue;
    EXPECT_EQ(chosen->Family, *c.expected);
    EXPECT_EQ(chosen->File, "/fonts/" + *c.expected + ".ttf");
  }
}

TEST(TextRenderer, NoUsableFontIsOneLineNamingTheFamily) {
  const FakeFonts latinOnly{{}, Face("Latin Only", false)};
  TextRenderer text(latinOnly.System());
  try {
    text.Measure("0:00", TFont{"Times New Roman", 8, Charset::Cyrillic, clLime});
    FAIL() << "measured without a font";
  } catch (const FontError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("\"Times New Roman\""), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

TEST(TextRenderer, AFontThatCannotBeReadOrOpenedIsAFontError) {
  const FakeFonts broken{{{"MS Sans Serif", Face("MS Sans Serif")}}, std::nullopt};
  for (const std::optional<FaceBytes>& bytes :
       {std::optional<FaceBytes>{}, std::optional{FaceBytes{'n', 'o'}}}) {
    TextRenderer text(broken.System(bytes));
    EXPECT_EQ(text.Resolve("MS Sans Serif").File, "/fonts/MS Sans Serif.ttf");
    EXPECT_THROW(text.Measure("X", TFont{"MS Sans Serif", 12}), FontError);
  }
}

// A face is proved by drawing each glyph of a text: what is cut short or lacks
// the letters fails then, naming the face, the text and why.
TEST(TextRenderer, ProvingATextFindsAFaceThatCannotDrawIt) {
  const ResolvedFont sans = TextRenderer().Resolve("MS Sans Serif");
  const std::optional<FaceData> loaded = SystemFonts().Load(sans);
  const std::optional<FaceBytes> whole =
      loaded ? std::optional<FaceBytes>(loaded->Copy()) : std::nullopt;
  ASSERT_TRUE(whole && whole->size() > 2000) << sans.File;
  const auto cut = [&](std::size_t size) {
    return FaceBytes(whole->begin(), whole->begin() + static_cast<std::ptrdiff_t>(size));
  };
  struct ProofCase {
    std::string name;
    std::optional<FaceBytes> bytes;
    std::string text;
    std::string error;  // a part of the message; empty when the text is drawn
  };
  const ProofCase cases[] = {
      {"the whole face", *whole, "Ещё Раз ?!? 0:59", ""},
      {"only blanks", *whole, "  ", ""},
      {"a file emptied", FaceBytes{}, "X", "cannot read " + sans.File},
      {"a file cut in its header", cut(1000), "X", "cannot open " + sans.File},
      // The glyphs' outlines lie in the file's middle; some of them are gone.
      {"a file cut in half", cut(whole->size() / 2), "ПРОИГРАЛ 0123456789:",
       "the font " + sans.File + " for \"MS Sans Serif\" cannot draw \"ПРОИГРАЛ 0123456789:\": "},
      {"a letter the face lacks", *whole, "ok \u4E2D", "it has no glyph for U+4E2D"},
  };
  const FakeFonts machine{
      {{"MS Sans Serif", FontMatch{{"MS Sans Serif"}, sans.File, sans.Index, true, true}}},
      std::nullopt};
  for (const ProofCase& c : cases) {
    TextRenderer text(machine.System(c.bytes));
    try {
      text.Prove(c.text, TFont{"MS Sans Serif", 12});
      EXPECT_EQ(c.error, "") << c.name << ": drawn";
    } catch (const FontError& error) {
      const std::string message = error.what();
      EXPECT_NE(c.error, "") << c.name << ": " << message;
      EXPECT_NE(message.find(c.error), std::string::npos) << c.name << ": " << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

// The fonts of this machine, through its own lookup (fontconfig, GDI), and
// their bytes as the platform gives them.
TEST(SystemFonts, ResolveToTheFamiliesOrTheirMetricTwins) {
  TextRenderer text;
  const FontSystem system = SystemFonts();
  const ResolvedFont& serif = text.Resolve("Times New Roman");
  EXPECT_TRUE(serif.Family == "Times New Roman" || serif.Family == "Liberation Serif" ||
              serif.Family == "Tinos")
      << serif.Family;
  const std::optional<FaceData> serifBytes = system.Load(serif);
  ASSERT_TRUE(serifBytes) << serif.File;
  EXPECT_GT(serifBytes->size(), 10000u) << serif.File;

  const ResolvedFont& sans = text.Resolve("MS Sans Serif");
  EXPECT_NE(sans.Family, "DejaVu Sans");
  EXPECT_TRUE(sans.Family == "MS Sans Serif" || sans.Family == "Microsoft Sans Serif" ||
              sans.Family == "Liberation Sans" || sans.Family == "Arimo")
      << sans.Family;
  const std::optional<FaceData> sansBytes = system.Load(sans);
  ASSERT_TRUE(sansBytes) << sans.File;
  EXPECT_GT(sansBytes->size(), 10000u) << sans.File;
  std::cout << "resolved: " << serif.Family << " (" << serif.File << "), " << sans.Family << " ("
            << sans.File << ")\n";
}

// A lookup names the face it found, never just the name it was asked for: the
// choice of a substitute depends on it.
TEST(SystemFonts, AMissingFamilyIsAnsweredWithAnotherFaceOrNone) {
  const FontSystem system = SystemFonts();
  const std::optional<FontMatch> match = system.Query("Quorvel Missing Family");
  if (!match)
    return;
  ASSERT_FALSE(match->Families.empty());
  for (const std::string& name : match->Families)
    EXPECT_FALSE(SameFamily(name, "Quorvel Missing Family")) << name;
}

// What the platform hands over is a whole font file: a TrueType or OpenType face,
// or a collection of them.
TEST(SystemFonts, TheBytesAreAFontFile) {
  TextRenderer text;
  const FontSystem system = SystemFonts();
  for (const std::string_view family : {"Times New Roman", "MS Sans Serif"}) {
    SCOPED_TRACE(family);
    const std::optional<FaceData> bytes = system.Load(text.Resolve(family));
    ASSERT_TRUE(bytes && bytes->size() > 4);
    const std::string signature(bytes->begin(), bytes->begin() + 4);
    EXPECT_TRUE(signature == std::string("\0\1\0\0", 4) || signature == "OTTO" ||
                signature == "true" || signature == "ttcf")
        << "starts with " << signature;
  }
}

// Growing the clock takes a new size every step; none of them may need the file again.
TEST(SystemFonts, EachFaceIsReadOnceWhateverTheSizes) {
  FontSystem system = SystemFonts();
  std::map<std::string, int> reads;
  auto load = system.Load;
  system.Load = [&reads, load](const ResolvedFont& face) {
    ++reads[face.File];
    return load(face);
  };
  TextRenderer text(system);
  for (int points = 8; points <= 72; points += 4) {
    text.Measure("0:01", TFont{"Times New Roman", points, Charset::Cyrillic, clLime});
    text.Render("0:01", TFont{"Times New Roman", points, Charset::Cyrillic, clLime});
  }
  text.Measure("X", TFont{"MS Sans Serif", 12});
  ASSERT_FALSE(reads.empty());
  for (const auto& [file, count] : reads)
    EXPECT_EQ(count, 1) << file;
}

// The best-result heading on the top band starts at 432 and the best result at 612.
TEST(SystemFonts, TheHeadingEndsBeforeTheBestResult) {
  TextRenderer text;
  const Extent heading = text.Measure("Лучший Результат", TFont{"MS Sans Serif", 14});
  EXPECT_GT(heading.Width, 100);
  EXPECT_LT(heading.Width, 612 - 432);
}

}  // namespace
}  // namespace quorvel
