/*
 * Exercises two steps that come before fontconfig sees a configuration: copying the folder
 * elements out of its XML text, and reading the file itself under a size limit. The first half is
 * pure text in, text out. The second half works on real files in a temporary folder and on a few
 * paths under /proc and /dev. An empty optional means the input is left to fontconfig, while a
 * FIFO or device is reported by an exception instead.
 */
#include "platform/linux/fontconfig_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

struct FoldersCase {
  std::string name;
  std::string xml;
  std::optional<std::string> dirs;  // empty when the text is left to fontconfig
  // Rows that give no value expect an empty list of cache folders. It is compared only when dirs
  // holds a value, so the refused rows need not set it.
  std::string cacheDirs{};
};

// Only the first row carries this prologue. The others start at the root element or at a DOCTYPE
// of their own, so the scan must not depend on it.
const std::string kHead =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n";

// Expected text is each element exactly as spelled in the source, followed by one newline: "</dir
// >" keeps its blank and a comment inside an element stays. An empty string and nullopt differ
// here: the row with <directory/> and <dir/> is understood but yields no folder, whereas an
// unclosed <dir is refused.
TEST(FontFolders, AreTheElementsFontconfigSees) {
  const FoldersCase cases[] = {
      {"plain", kHead + "<fontconfig><dir>/a</dir><cachedir>/c</cachedir></fontconfig>",
       "<dir>/a</dir>\n", "<cachedir>/c</cachedir>\n"},
      {"attributes, blanks and the order kept",
       "<fontconfig>\n<dir prefix=\"xdg\">fonts</dir >\n<dir\n\tsalt='a>b'>/b</dir>"
       "<cachedir prefix=\"xdg\">fontconfig</cachedir></fontconfig>",
       "<dir prefix=\"xdg\">fonts</dir >\n<dir\n\tsalt='a>b'>/b</dir>\n",
       "<cachedir prefix=\"xdg\">fontconfig</cachedir>\n"},
      {"commented out", "<fontconfig><!-- <dir>/gone</dir> --><dir>/a</dir></fontconfig>",
       "<dir>/a</dir>\n"},
      {"a comment opened inside a comment ends at the first end",
       "<fontconfig><!-- <!- <dir>/gone</dir> -->\n<dir>/a</dir><!-- -></dir> --></fontconfig>",
       "<dir>/a</dir>\n"},
      {"an end tag inside a comment inside the element",
       "<fontconfig><dir>/a<!-- </dir> --></dir></fontconfig>", "<dir>/a<!-- </dir> --></dir>\n"},
      {"CDATA and processing instructions are text",
       "<fontconfig><![CDATA[<dir>/gone</dir>]]><?pi <dir>/gone</dir> ?><dir>/a</dir>"
       "</fontconfig>",
       "<dir>/a</dir>\n"},
      {"names that only begin the same, and an empty element",
       "<fontconfig><dirs><x/></dirs><directory/><dir/><cachedirs/></fontconfig>", ""},
      {"inside other elements", "<fontconfig><a><dir>/a</dir></a></fontconfig>", "<dir>/a</dir>\n"},
      // What fontconfig's parser refuses is left to it.
      {"a comment with -- inside", "<fontconfig><!-- a -- b --><dir>/a</dir></fontconfig>",
       std::nullopt},
      {"a comment ending in --->", "<fontconfig><!-- a ---><dir>/a</dir></fontconfig>",
       std::nullopt},
      {"a comment never closed", "<fontconfig><dir>/a</dir><!-- <dir>/b</dir></fontconfig>",
       std::nullopt},
      {"a tag never closed", "<fontconfig><dir>/a</dir><dir", std::nullopt},
      {"an element never closed", "<fontconfig><dir>/a</dir>", std::nullopt},
      {"an end tag that matches nothing", "<fontconfig><dir>/a</cachedir></fontconfig>",
       std::nullopt},
      {"entities of its own",
       "<!DOCTYPE fontconfig [<!ENTITY d \"<dir>/e</dir>\">]><fontconfig>&d;</fontconfig>",
       std::nullopt},
  };
  for (const FoldersCase& c : cases) {
    const std::optional<FontFolders> folders = ReadFontFolders(c.xml);
    // Must come before the comparisons below, since *c.dirs is valid only once both sides are
    // known to agree. A mismatch ends the whole test, so later rows do not run.
    ASSERT_EQ(folders.has_value(), c.dirs.has_value()) << c.name;
    if (folders) {
      EXPECT_EQ(folders->dirs, *c.dirs) << c.name;
      EXPECT_EQ(folders->cacheDirs, c.cacheDirs) << c.name;
    }
  }
}

// A million comments, as a configuration made hostile on purpose might hold, read
// in one pass; the time is the benchmark's business, the result is this test's.
TEST(FontFolders, ManyCommentsHideNothingAndLoseNothing) {
  std::string xml = "<fontconfig>";
  // One comment in a thousand (i = 0, 1000, ... 999000) hides a folder, so a scan that loses its
  // place in a comment shows up as an extra /gone.
  for (int i = 0; i < 1000000; ++i)
    xml += i % 1000 == 0 ? "<!-- <dir>/gone</dir> -->" : "<!-- c -->";
  xml += "<dir>/a</dir></fontconfig>";
  const std::optional<FontFolders> folders = ReadFontFolders(xml);
  ASSERT_TRUE(folders.has_value());
  EXPECT_EQ(folders->dirs, "<dir>/a</dir>\n");
}

// Gives each test a fresh folder of its own, removed with its contents afterwards.
class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array rather than a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
    char base[] = "/tmp/quorvel-fcfile-XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    dir_ = base;
  }
  void TearDown() override {
    // The overload taking an error code keeps a failed removal from throwing out of the teardown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the path is returned. Opening truncates, which lets a loop reuse one name.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  fs::path dir_;
};

TEST_F(ConfigFile, IsReadWholeUpToTheLimit) {
  struct SizeCase {
    std::size_t size;
    bool read;
  };
  // The limit of 100 is inclusive: 100 bytes are read and 101 are refused, not cut short. Zero
  // bytes give an empty string, not an empty optional.
  for (const SizeCase c : {SizeCase{0, true}, SizeCase{99, true}, SizeCase{100, true},
                           SizeCase{101, false}, SizeCase{5000, false}}) {
    const std::string text(c.size, 'x');
    const std::optional<std::string> got = ReadConfigFile(Write("fonts.conf", text), 100);
    EXPECT_EQ(got.has_value(), c.read) << c.size;
    if (got) {
      EXPECT_EQ(*got, text) << c.size;
    }
  }
}

TEST_F(ConfigFile, AFileWhoseSizeIsNotToldIsReadToItsEnd) {
  // /proc gives its files a size of zero.
  const std::optional<std::string> got = ReadConfigFile("/proc/self/status");
  ASSERT_TRUE(got.has_value());
  // Looking for content matters: a reader that believed the size of zero would return an empty
  // string, which still has a value.
  EXPECT_NE(got->find("Name:"), std::string::npos);
}

TEST_F(ConfigFile, NoFileOrAFolderIsLeftToFontconfig) {
  EXPECT_FALSE(ReadConfigFile((dir_ / "missing").string()).has_value());
  EXPECT_FALSE(ReadConfigFile(dir_.string()).has_value());
}

TEST_F(ConfigFile, WhatIsNoFileIsRefusedAtOnce) {
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct RefusedCase {
    std::string path;
    std::string kind;
  };
  for (const RefusedCase& c :
       {RefusedCase{fifo.string(), "a FIFO"}, RefusedCase{"/dev/zero", "a device"},
        RefusedCase{"/dev/urandom", "a device"}}) {
    try {
      // A FIFO with no writer would hold a blocking open or read for ever.
      ReadConfigFile(c.path);
      // Reached only when nothing was thrown. It does not end the test, so the remaining paths are
      // still tried.
      ADD_FAILURE() << c.path << " was read";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()),
                "the font configuration " + c.path + " is " + c.kind + ", not a file");
    }
  }
}

}  // namespace
}  // namespace quorvel
