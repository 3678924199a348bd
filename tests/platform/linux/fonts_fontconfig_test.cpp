#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "window/text.h"

namespace quorvel {
namespace {

bool Mapped(const std::string& file) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.size() >= file.size() &&
        line.compare(line.size() - file.size(), file.size(), file) == 0)
      return true;
  }
  return false;
}

// The font files are mapped, not copied onto the heap, while the text renderer
// uses them, and unmapped with it.
TEST(FontconfigFonts, FontFilesAreMappedWhileInUse) {
  std::string file;
  {
    TextRenderer text;
    const TFont clock{"Times New Roman", 11, Charset::Cyrillic, clLime};
    file = text.Resolve(clock.Name).File;
    ASSERT_FALSE(Mapped(file)) << file;
    ASSERT_NE(text.Render("0:00", clock), nullptr);
    EXPECT_TRUE(Mapped(file)) << file;
  }
  EXPECT_FALSE(Mapped(file)) << file;
}

}  // namespace
}  // namespace quorvel
