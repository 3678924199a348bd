#include "tests/e2e/weston.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include "tests/e2e/bands.h"

namespace quorvel::e2e {

RuntimeDirectory::RuntimeDirectory() {
  std::string path = (std::filesystem::temp_directory_path() / "quorvel-wayland-XXXXXX").string();
  if (mkdtemp(path.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path_ = path;
}

RuntimeDirectory::~RuntimeDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::optional<Rect> FindClient(const Pixels& output, int scale) {
  const std::optional<Rect> aqua =
      output.BoundingBox({0, 0, output.Width(), output.Height()}, clAqua);
  if (!aqua || aqua->w != 688 * scale)
    return std::nullopt;
  const auto ours = [&](int y) {
    const TColor c = output.At(aqua->x + 4 * scale, y);
    return c == clAqua || c == clBlack;
  };
  int top = aqua->y;
  while (top > 0 && ours(top - 1))
    --top;
  const Rect client{aqua->x, top, 688 * scale, kClientHeight * scale};
  if (client.Bottom() > output.Height() || !Shown(Downsampled(output.Crop(client), scale)))
    return std::nullopt;
  return client;
}

}  // namespace quorvel::e2e
