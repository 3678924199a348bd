#include "platform/linux/fontconfig_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "platform/linux/file_descriptor.h"

namespace quorvel {
namespace {

const char* NotAFile(mode_t mode) {
  if (S_ISFIFO(mode))
    return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return "a device";
  if (S_ISSOCK(mode))
    return "a socket";
  return nullptr;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Just past the markup that starts at `from` and ends with `close`;
// npos when it never ends.
std::size_t PastEnd(std::string_view xml, std::size_t from, std::string_view close) {
  const std::size_t end = xml.find(close, from);
  return end == std::string_view::npos ? end : end + close.size();
}

// Just past the "-->" that ends a comment whose text starts at `from`; npos when
// it never ends or is not a comment XML allows ("--" inside, or "--->" at the end),
// which fontconfig's parser refuses.
std::size_t PastComment(std::string_view xml, std::size_t from) {
  const std::size_t dashes = xml.find("--", from);
  if (dashes == std::string_view::npos || xml.substr(dashes, 3) != "-->")
    return std::string_view::npos;
  return dashes + 3;
}

// Just past the '>' that ends a tag or declaration starting at `from`, skipping
// quoted values, which may hold '>'; npos when it never ends. With `subset` set,
// a '[' outside quotes (a document type's own declarations) also gives npos.
std::size_t PastTag(std::string_view xml, std::size_t from, bool subset) {
  for (std::size_t at = from; at < xml.size(); ++at) {
    const char c = xml[at];
    if (c == '>')
      return at + 1;
    if (c == '[' && subset)
      return std::string_view::npos;
    if (c == '"' || c == '\'') {
      at = xml.find(c, at + 1);
      if (at == std::string_view::npos)
        return at;
    }
  }
  return std::string_view::npos;
}

// The name of the tag whose name starts at `from`.
std::string_view TagName(std::string_view xml, std::size_t from) {
  std::size_t end = from;
  while (end < xml.size() && !IsSpace(xml[end]) && xml[end] != '>' && xml[end] != '/')
    ++end;
  return xml.substr(from, end - from);
}

}  // namespace

std::optional<std::string> ReadConfigFile(const std::string& path, std::size_t limit) {
  // Without blocking, so that a FIFO with no writer does not hold the open.
  const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.Get() < 0)
    return std::nullopt;
  struct stat status {};
  if (fstat(file.Get(), &status) != 0)
    return std::nullopt;
  if (const char* kind = NotAFile(status.st_mode))
    throw std::runtime_error("the font configuration " + path + " is " + kind + ", not a file");
  if (!S_ISREG(status.st_mode))
    return std::nullopt;
  // Read up to one byte past the limit: the size fstat gives may be stale or, for
  // some files, zero.
  std::string text;
  text.resize(limit + 1);
  std::size_t have = 0;
  while (have < text.size()) {
    const ssize_t got = read(file.Get(), text.data() + have, text.size() - have);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return std::nullopt;
    if (got == 0)
      break;
    have += static_cast<std::size_t>(got);
  }
  if (have > limit)
    return std::nullopt;
  text.resize(have);
  return text;
}

// One pass from the start: every find starts where the last markup ended, so
// the time is linear in the text.
std::optional<FontFolders> ReadFontFolders(std::string_view xml) {
  FontFolders folders;
  std::vector<std::string_view> elements;  // open now, innermost last
  std::string_view open;                   // the name of the element being taken, if any
  std::size_t openAt = 0;
  std::size_t openDepth = 0;
  for (std::size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at)) {
    const std::string_view rest = xml.substr(at);
    std::size_t end = std::string_view::npos;
    if (rest.starts_with("<!--"))
      end = PastComment(xml, at + 4);
    else if (rest.starts_with("<![CDATA["))
      end = PastEnd(xml, at + 9, "]]>");
    else if (rest.starts_with("<?"))
      end = PastEnd(xml, at + 2, "?>");
    else if (rest.starts_with("<!"))
      end = PastTag(xml, at + 2, true);
    else
      end = PastTag(xml, at + 1, false);
    if (end == std::string_view::npos)
      return std::nullopt;
    const bool closing = rest.starts_with("</");
    const bool tag = !rest.starts_with("<!") && !rest.starts_with("<?");
    if (tag && closing) {
      // An end tag that closes another element than the innermost open one.
      const std::string_view name = TagName(xml, at + 2);
      if (elements.empty() || elements.back() != name)
        return std::nullopt;
      elements.pop_back();
      if (!open.empty() && elements.size() == openDepth) {
        std::string& into = open == "dir" ? folders.dirs : folders.cacheDirs;
        into.append(xml.substr(openAt, end - openAt)).append("\n");
        open = {};
      }
    } else if (tag && xml[end - 2] != '/') {
      const std::string_view name = TagName(xml, at + 1);
      if (open.empty() && (name == "dir" || name == "cachedir")) {
        open = name;
        openAt = at;
        openDepth = elements.size();
      }
      elements.push_back(name);
    }
    at = end;
  }
  if (!elements.empty())
    return std::nullopt;
  return folders;
}

}  // namespace quorvel
