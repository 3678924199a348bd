/*
 * Checks which dpi XftDpi reads from the text of an X resource database. A table pairs whole
 * resource strings with the number expected, or with nothing where no usable one is given. A
 * second test puts a real file on disk and shows that lines including it do not change the answer.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "platform/linux/x11_screen.h"

namespace quorvel {
namespace {

struct DpiCase {
  const char* name;
  std::string resources;
  std::optional<double> expected;
};

std::ostream& operator<<(std::ostream& os, const DpiCase& c) {
  return os << c.name;
}

class XftDpiResource : public ::testing::TestWithParam<DpiCase> {};

// Exact comparison of doubles holds because the expected values, 120.5 among them, have exact
// binary forms.
TEST_P(XftDpiResource, IsReadFromTheResourceDatabase) {
  EXPECT_EQ(XftDpi(GetParam().resources), GetParam().expected);
}

// In a resource name a dot binds tightly and an asterisk loosely, which is why *dpi answers for
// Xft.dpi yet loses to it. With no name generator the rows are numbered, so their names may hold
// any punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, XftDpiResource,
    ::testing::Values(DpiCase{"alone", "Xft.dpi:\t192\n", 192.0},
                      DpiCase{"among others, no final newline",
                              "Xcursor.size:\t24\nXft.dpi:\t144\nXft.hinting:\t1", 144.0},
                      DpiCase{"fractional", "Xft.dpi: 120.5\n", 120.5},
                      DpiCase{"the last entry wins", "Xft.dpi:\t96\nXft.dpi:\t192\n", 192.0},
                      DpiCase{"a loose binding", "Xft*dpi:\t144\n", 144.0},
                      DpiCase{"any program's dpi", "*dpi:\t192\n", 192.0},
                      DpiCase{"by its class", "Xft.Dpi:\t144\n", 144.0},
                      DpiCase{"the tighter binding wins, whatever the order",
                              "Xft.dpi:\t192\n*dpi:\t96\n", 192.0},
                      DpiCase{"after a comment", "! set by the desktop\nXft.dpi:\t144\n", 144.0},
                      DpiCase{"absent", "Xft.antialias:\t1\n", std::nullopt},
                      DpiCase{"another program's", "Foo.Xft.dpi:\t192\n", std::nullopt},
                      DpiCase{"not a number", "Xft.dpi:\thigh\n", std::nullopt},
                      DpiCase{"zero", "Xft.dpi:\t0\n", std::nullopt},
                      DpiCase{"infinite", "Xft.dpi:\tinf\n", std::nullopt},
                      DpiCase{"beyond a double", "Xft.dpi:\t1e999\n", std::nullopt},
                      DpiCase{"empty", "", std::nullopt}));

// The resources are another client's to set: a line that would take in a file
// (here one that says 192) is left out, in every form Xlib reads as one, and the
// value is the text's own.
TEST(XftDpiResource, TakesInNoFile) {
  // mkdtemp writes the folder's final name over the X's, so this must be a writable array.
  char folder[] = "/tmp/quorvel-resources-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/included";
  // The temporary stream closes at the end of the statement, so the file is complete before it
  // could be read.
  std::ofstream(file) << "Xft.dpi:\t192\n";
  const std::string include = "include \"" + file + "\"";
  // A result of 192 would mean the file was read. The last two rows end a line in a backslash, so
  // the include stands on a continuation line.
  const struct {
    std::string resources;
    std::optional<double> expected;
  } cases[] = {
      {"#" + include + "\n", std::nullopt},
      {"Xft.dpi:\t96\n#" + include + "\n", 96.0},
      {"Xft.dpi:\t96\n #" + include, 96.0},
      {"Xft.dpi:\t96\n\t#  " + include + "\nXft.antialias:\t1\n", 96.0},
      {"Xcursor.theme:\ta\\\n#" + include + "\nXft.dpi:\t144\n", 144.0},
      {"Xft.dpi:\t96\nXcursor\\\n#" + include + "\n", 96.0},
  };
  // EXPECT lets the loop finish after a failing row, so the folder is still removed.
  for (const auto& c : cases)
    EXPECT_EQ(XftDpi(c.resources), c.expected) << c.resources;
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quorvel
