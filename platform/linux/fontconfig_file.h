#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The game's short font configuration is made from the main fontconfig file's
// font folders (fonts_fontconfig.cpp). These read that file as fontconfig would,
// and leave to fontconfig itself whatever they cannot read exactly so.

// A real file is a few kilobytes; one larger than this is read by fontconfig.
constexpr std::size_t kConfigFileLimit = std::size_t{1} << 20;

// The text of the configuration file at `path`, at most `limit` bytes; empty when
// there is none, when it is larger, or when it is a folder (fontconfig reads the
// files in it). A FIFO, device or socket is refused at once: reading one would wait
// for a writer or never end. Throws std::runtime_error with one line saying so.
std::optional<std::string> ReadConfigFile(const std::string& path,
                                          std::size_t limit = kConfigFileLimit);

// The <dir> and <cachedir> elements of a configuration, each verbatim on a line of
// its own, in the order they come; those inside comments, CDATA sections and
// processing instructions are text, not elements. Empty when the text is not plain
// enough to read as fontconfig's XML parser does: markup or elements left open, end
// tags that do not match, comments XML does not allow, or a document type with
// declarations of its own (its entities could stand for anything).
struct FontFolders {
  std::string dirs;
  std::string cacheDirs;
};
std::optional<FontFolders> ReadFontFolders(std::string_view xml);

}  // namespace quorvel
