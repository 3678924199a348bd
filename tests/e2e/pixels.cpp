/*
 * Measures and compares pictures held as grids of colours, so that a test can say where a colour
 * lies and how a column is banded. The measurements that take a rectangle clip it to the grid
 * first, so one hanging over the edge yields only its inside part. Reading a column does not clip,
 * and neither does access to single pixels. The scaling functions build new grids and leave their
 * input alone, while the printing and saving functions turn results into failure messages or an
 * image.
 */
#include "tests/e2e/pixels.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace quorvel {

namespace e2e {
namespace {

// A rectangle wholly outside gets size 0, not a negative one, so loops over it do nothing. On a
// grid 688 wide, x 680 with w 20 becomes w 8.
Rect Clip(const Rect& rect, int width, int height) {
  const int left = std::max(rect.x, 0);
  const int top = std::max(rect.y, 0);
  const int right = std::min(rect.Right(), width);
  const int bottom = std::min(rect.Bottom(), height);
  return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << r.w << "x" << r.h << " at " << r.x << ", " << r.y;
}

std::ostream& operator<<(std::ostream& out, const Run& run) {
  return out << run.color << " " << run.first << ".." << run.last;
}

std::string Describe(const std::vector<Run>& runs) {
  std::ostringstream out;
  for (std::size_t i = 0; i < runs.size(); ++i)
    out << (i == 0 ? "" : ", ") << runs[i];
  return out.str();
}

Pixels Downsampled(const Pixels& scaled, int factor) {
  Pixels form(scaled.Width() / factor, scaled.Height() / factor, TColor{});
  // Only the top-left pixel of each block is read, so differences inside a block go unnoticed.
  for (int y = 0; y < form.Height(); ++y) {
    for (int x = 0; x < form.Width(); ++x)
      form.Set(x, y, scaled.At(factor * x, factor * y));
  }
  return form;
}

Pixels Enlarged(const Pixels& pixels, int factor) {
  Pixels enlarged(pixels.Width() * factor, pixels.Height() * factor, TColor{});
  for (int y = 0; y < enlarged.Height(); ++y) {
    // Integer division repeats the source pixel: at factor 2, columns 6 and 7 both read column 3.
    for (int x = 0; x < enlarged.Width(); ++x)
      enlarged.Set(x, y, pixels.At(x / factor, y / factor));
  }
  return enlarged;
}

bool SavePpm(const Pixels& pixels, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << pixels.Width() << ' ' << pixels.Height() << "\n255\n";
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) {
      const TColor c = pixels.At(x, y);
      out.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
    }
  }
  // A failed open or write leaves the stream failed, and the later writes then do nothing.
  return static_cast<bool>(out);
}

Pixels::Pixels(int width, int height, TColor fill)
    : width_(width),
      height_(height),
      colors_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

Pixels Pixels::Crop(const Rect& rect) const {
  const Rect clipped = Clip(rect, width_, height_);
  Pixels part(clipped.w, clipped.h, TColor{});
  for (int y = 0; y < clipped.h; ++y) {
    for (int x = 0; x < clipped.w; ++x)
      part.Set(x, y, At(clipped.x + x, clipped.y + y));
  }
  return part;
}

int Pixels::Count(const Rect& rect, TColor color) const {
  const Rect clipped = Clip(rect, width_, height_);
  int count = 0;
  for (int y = clipped.y; y < clipped.Bottom(); ++y) {
    for (int x = clipped.x; x < clipped.Right(); ++x)
      count += At(x, y) == color ? 1 : 0;
  }
  return count;
}

int Pixels::CountOther(const Rect& rect, TColor color) const {
  const Rect clipped = Clip(rect, width_, height_);
  // The area must be the clipped one, or pixels outside the grid would count as another colour.
  return clipped.w * clipped.h - Count(clipped, color);
}

std::optional<Rect> Pixels::BoundingBox(const Rect& rect, TColor color) const {
  return BoxOf(rect, [color](TColor c) { return c == color; });
}

std::optional<Rect> Pixels::InkBox(const Rect& rect, TColor background) const {
  return BoxOf(rect, [background](TColor c) { return c != background; });
}

std::optional<Rect> Pixels::BoxOf(const Rect& rect,
                                  const std::function<bool(TColor)>& wanted) const {
  const Rect clipped = Clip(rect, width_, height_);
  // The box starts inside out, so the first match sets all four edges, and right stays below left
  // only when nothing matched.
  int left = clipped.Right();
  int top = clipped.Bottom();
  int right = clipped.x - 1;
  int bottom = clipped.y - 1;
  for (int y = clipped.y; y < clipped.Bottom(); ++y) {
    for (int x = clipped.x; x < clipped.Right(); ++x) {
      if (!wanted(At(x, y)))
        continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < left)
    return std::nullopt;
  return Rect{left, top, right - left + 1, bottom - top + 1};
}

// Both rows must lie in the grid. Neighbouring runs differ in colour, and first > last gives no
// runs.
std::vector<Run> Pixels::Column(int x, int first, int last) const {
  std::vector<Run> runs;
  for (int y = first; y <= last; ++y) {
    const TColor c = At(x, y);
    if (!runs.empty() && runs.back().color == c)
      runs.back().last = y;
    else
      runs.push_back({c, y, y});
  }
  return runs;
}

}  // namespace e2e
}  // namespace quorvel
