#pragma once

#include <filesystem>
#include <optional>

#include "tests/e2e/pixels.h"

namespace quorvel::e2e {

// What the tests under weston share: the compositor runs nested on the test's
// own Xvfb with its X11 back end, each of its outputs an X window there.

// A directory of our own (mode 0700, as a runtime directory must be), removed
// with everything in it when it goes.
class RuntimeDirectory {
 public:
  RuntimeDirectory();
  ~RuntimeDirectory();
  RuntimeDirectory(const RuntimeDirectory&) = delete;
  RuntimeDirectory& operator=(const RuntimeDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The game's client area, drawn at `scale`, in a grab of one of weston's
// outputs: the form's width where the aqua is, its top where the bands and field
// begin above that, and showing the rows that are aqua in every layout.
std::optional<Rect> FindClient(const Pixels& output, int scale);

}  // namespace quorvel::e2e
