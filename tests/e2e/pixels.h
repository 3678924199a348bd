#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "rules/color.h"
#include "tests/color_print.h"

namespace quorvel {

namespace e2e {

struct Point {
  int x = 0;
  int y = 0;
};

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  int Right() const { return x + w; }   // one past the last column
  int Bottom() const { return y + h; }  // one past the last row
  friend bool operator==(const Rect&, const Rect&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r);

// A run of equal colour down one column: rows first..last, both included.
struct Run {
  TColor color;
  int first = 0;
  int last = 0;
  friend bool operator==(const Run&, const Run&) = default;
};

std::ostream& operator<<(std::ostream& out, const Run& run);

// A grid of colours: a grab of the screen or a rendering to compare with one.
class Pixels {
 public:
  Pixels() = default;
  Pixels(int width, int height, TColor fill);

  int Width() const { return width_; }
  int Height() const { return height_; }
  TColor At(int x, int y) const { return colors_[Index(x, y)]; }
  TColor At(Point p) const { return At(p.x, p.y); }
  void Set(int x, int y, TColor c) { colors_[Index(x, y)] = c; }

  // `rect`, clipped to the grid, as a grid of its own.
  Pixels Crop(const Rect& rect) const;
  // How many pixels of `rect` (clipped to the grid) are, or are not, exactly `colour`.
  int Count(const Rect& rect, TColor color) const;
  int CountOther(const Rect& rect, TColor color) const;
  // The smallest rectangle holding every pixel of `colour` inside `rect`; none if there is none.
  std::optional<Rect> BoundingBox(const Rect& rect, TColor color) const;
  // The same for every pixel that is not `background`: the extent of a text's
  // ink, its blended edges included.
  std::optional<Rect> InkBox(const Rect& rect, TColor background) const;
  // The runs of equal colour down column x, over rows first..last.
  std::vector<Run> Column(int x, int first, int last) const;

 private:
  std::optional<Rect> BoxOf(const Rect& rect, const std::function<bool(TColor)>& wanted) const;
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<TColor> colors_;
};

std::string Describe(const std::vector<Run>& runs);

// Every `factor`-th pixel of every `factor`-th row, from the top-left: the form's
// own pixels as a window at that scale shows them, each a factor x factor block.
Pixels Downsampled(const Pixels& scaled, int factor);

// Each pixel as a factor x factor block: a bitmap enlarged, as a compositor
// scales a window that was not drawn at its scale.
Pixels Enlarged(const Pixels& pixels, int factor);

// Writes the grid as a binary PPM image, to look at what a failed test saw.
bool SavePpm(const Pixels& pixels, const std::string& path);

}  // namespace e2e
}  // namespace quorvel
