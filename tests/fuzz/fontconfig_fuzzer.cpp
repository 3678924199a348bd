// Reads any text as fontconfig's main configuration file, the way the game scans
// it for its font folders (platform/linux/fontconfig_file.h): from a file, then
// for its <dir> and <cachedir> elements. Where the scan gives folders and expat
// (the XML parser fontconfig reads the file with) takes the text as well-formed,
// the folders are those elements as expat finds them, verbatim and in order: the
// game's short configuration names the folders fontconfig itself would.

#include <expat.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/fontconfig_file.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fontconfig file: %s\n", what.c_str());
  std::abort();
}

std::string& FilePath() {
  static std::string path;
  return path;
}

int& FileDescriptor() {
  static int file = -1;
  return file;
}

void Write(const std::string& text) {
  if (ftruncate(FileDescriptor(), 0) != 0 ||
      pwrite(FileDescriptor(), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
    Fail("the file could not be written");
}

// The outermost <dir> and <cachedir> elements expat finds, each on a line of its
// own, as ReadFontFolders gives them; empty when expat refuses the text. Empty
// elements (<dir/>) name no folder and are left out.
class ExpatFolders {
 public:
  explicit ExpatFolders(std::string_view xml) : xml_(xml) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &ExpatFolders::Start, &ExpatFolders::End);
    parser_ = parser;
    well_ = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
  }

  std::optional<quorvel::FontFolders> Folders() const {
    if (!well_)
      return std::nullopt;
    return folders_;
  }

 private:
  static void Start(void* self, const XML_Char* name, const XML_Char**) {
    auto& me = *static_cast<ExpatFolders*>(self);
    const std::string_view element = name;
    if (me.open_.empty() && (element == "dir" || element == "cachedir")) {
      me.open_ = element;
      me.openAt_ = static_cast<std::size_t>(XML_GetCurrentByteIndex(me.parser_));
      me.openDepth_ = me.depth_;
    }
    ++me.depth_;
  }

  static void End(void* self, const XML_Char*) {
    auto& me = *static_cast<ExpatFolders*>(self);
    --me.depth_;
    if (me.open_.empty() || me.depth_ != me.openDepth_)
      return;
    const auto endAt = static_cast<std::size_t>(XML_GetCurrentByteIndex(me.parser_));
    const auto count = static_cast<std::size_t>(XML_GetCurrentByteCount(me.parser_));
    // An empty element's end comes with its start tag, and no bytes of its own.
    if (count > 0) {
      std::string& into = me.open_ == "dir" ? me.folders_.dirs : me.folders_.cacheDirs;
      into.append(me.xml_.substr(me.openAt_, endAt + count - me.openAt_)).append("\n");
    }
    me.open_.clear();
  }

  std::string_view xml_;
  XML_Parser parser_ = nullptr;
  bool well_ = false;
  quorvel::FontFolders folders_;
  std::string open_;
  std::size_t openAt_ = 0;
  std::size_t openDepth_ = 0;
  std::size_t depth_ = 0;
};

}  // namespace

// The file in memory: written on every run, a file on disk would cost its disk.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const int file = memfd_create("fonts.conf", MFD_CLOEXEC);
  if (file < 0)
    Fail("no file to read");
  FileDescriptor() = file;
  FilePath() = "/proc/self/fd/" + std::to_string(file);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // From the file, as the game reads it: whole up to the limit, refused past it.
  // (The game's limit is a megabyte, which each read would fill first.)
  Write(text);
  const std::optional<std::string> read = quorvel::ReadConfigFile(FilePath(), size);
  if (read != text)
    Fail("the file of " + std::to_string(size) + " bytes read as " +
         (read ? std::to_string(read->size()) + " bytes" : "none"));
  if (size > 0 && quorvel::ReadConfigFile(FilePath(), size - 1))
    Fail("a file of " + std::to_string(size) + " bytes read past a limit of " +
         std::to_string(size - 1));

  const std::optional<quorvel::FontFolders> scanned = quorvel::ReadFontFolders(text);
  if (!scanned)
    return 0;
  const std::optional<quorvel::FontFolders> parsed = ExpatFolders(text).Folders();
  if (parsed && (parsed->dirs != scanned->dirs || parsed->cacheDirs != scanned->cacheDirs))
    Fail("the scan found\n" + scanned->dirs + scanned->cacheDirs + "where expat finds\n" +
         parsed->dirs + parsed->cacheDirs);
  return 0;
}
