#include "window/glyph_set.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "window/blend.h"

namespace quorvel {
namespace {

// Longer texts of these characters are not the clock's; they are rasterised whole.
constexpr std::size_t kLongest = 24;

std::size_t IndexOf(char c) {
  return kGlyphCharacters.find(c);
}

// FreeType's floor of a 26.6 value, as the text renderer takes it.
int Floor(int value) {
  return (value & -64) / 64;
}

GlyphPlacement Plus(GlyphPlacement base, const GlyphPlacement& with, const GlyphPlacement& less) {
  base.xAdvance += with.xAdvance - less.xAdvance;
  base.xOffset += with.xOffset - less.xOffset;
  base.yOffset += with.yOffset - less.yOffset;
  return base;
}

// The part of a glyph image at (x, y) that lies in the text's box, as the text
// renderer clips it to its surface.
struct Clipped {
  SDL_Rect source;  // in the image
  int x = 0;        // where that part goes in the box
  int y = 0;
};

Clipped ClipToBox(const GlyphImage& image, int x, int y, Extent box) {
  const int left = std::max(0, -x);
  const int top = std::max(0, -y);
  const int right = std::min(image.width, box.Width - x);
  const int bottom = std::min(image.rows, box.Height - y);
  return {{left, top, std::max(0, right - left), std::max(0, bottom - top)}, x + left, y + top};
}

}  // namespace

bool GlyphSet::Covers(std::string_view utf8) {
  return !utf8.empty() && utf8.size() <= kLongest &&
         utf8.find_first_not_of(kGlyphCharacters) == std::string_view::npos;
}

GlyphSet::GlyphSet(const GlyphShapes& shapes, int ascent, int height)
    : images_(shapes.images),
      alone_(shapes.alone),
      pairs_(shapes.pairs),
      ascent_(ascent),
      height_(height) {}

std::optional<GlyphSet> GlyphSet::Make(const GlyphShapes& shapes, TTF_Font& reference) {
  GlyphSet set(shapes, TTF_FontAscent(&reference), TTF_FontHeight(&reference));
  // Pairs are where kerning and overlapping ink show; longer texts are made of
  // the same pair placements, summed as the text renderer sums them.
  for (const char a : kGlyphCharacters) {
    const char alone[1]{a};
    if (!set.Matches({alone, 1}, reference))
      return std::nullopt;
    for (const char b : kGlyphCharacters) {
      const char pair[2]{a, b};
      if (!set.Matches({pair, 2}, reference))
        return std::nullopt;
    }
  }
  return set;
}

// The text renderer's layout: each glyph at the pen plus its offset, floored to a
// pixel, the pen moving by the shaped advance; the box spans every glyph image,
// the line's height and the pen's end, moved right or down where an image would
// start left of or above it. A glyph's placement is its own, changed by what the
// pair it ends and the pair it starts make of it.
template <typename Place>
Extent GlyphSet::Lay(std::string_view utf8, Place place) const {
  struct At {
    std::size_t glyph;
    int x;
    int y;
  };
  std::array<At, kLongest> at{};
  const std::size_t count = std::min(utf8.size(), kLongest);
  int pen = 0;
  int minX = 0;
  int maxX = 0;
  int minY = 0;
  int maxY = height_;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t k = IndexOf(utf8[i]);
    GlyphPlacement p = alone_[k];
    if (i > 0)
      p = Plus(p, pairs_[IndexOf(utf8[i - 1])][k].second, alone_[k]);
    if (i + 1 < count)
      p = Plus(p, pairs_[k][IndexOf(utf8[i + 1])].first, alone_[k]);
    const GlyphImage& image = images_[k];
    const int x = Floor(pen + p.xOffset) + image.left;
    const int y = Floor(ascent_ * 64 - p.yOffset) - image.top;
    at[i] = {k, x, y};
    minX = std::min(minX, x);
    maxX = std::max(maxX, x + image.width);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y + image.rows);
    pen += p.xAdvance;
  }
  maxX = std::max(maxX, Floor(pen));
  const Extent box{maxX - minX, maxY - minY};
  for (std::size_t i = 0; i < count; ++i)
    place(at[i].glyph, at[i].x - minX, at[i].y - minY, box);
  return box;
}

Extent GlyphSet::Measure(std::string_view utf8) const {
  return Lay(utf8, [](std::size_t, int, int, Extent) {});
}

bool GlyphSet::Matches(std::string_view utf8, TTF_Font& reference) const {
  const std::string text(utf8);
  const SurfaceHandle rendered(
      TTF_RenderUTF8_Blended(&reference, text.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!rendered || rendered->format->format != SDL_PIXELFORMAT_ARGB8888)
    return false;
  std::vector<std::uint8_t> composed;
  bool overlaps = false;
  const Extent box = Lay(utf8, [&](std::size_t k, int x, int y, Extent extent) {
    composed.resize(static_cast<std::size_t>(extent.Width) *
                    static_cast<std::size_t>(extent.Height));
    const GlyphImage& image = images_[k];
    const Clipped part = ClipToBox(image, x, y, extent);
    for (int row = 0; row < part.source.h; ++row) {
      for (int column = 0; column < part.source.w; ++column) {
        const std::uint8_t ink = image.coverage[static_cast<std::size_t>(
            (part.source.y + row) * image.width + part.source.x + column)];
        std::uint8_t& to =
            composed[static_cast<std::size_t>((part.y + row) * extent.Width + part.x + column)];
        // Blended one after another, two inks on one pixel would not give the
        // text renderer's single coverage.
        overlaps = overlaps || (ink != 0 && to != 0);
        to = static_cast<std::uint8_t>(to | ink);
      }
    }
  });
  if (overlaps || rendered->w != box.Width || rendered->h != box.Height)
    return false;
  composed.resize(static_cast<std::size_t>(box.Width) * static_cast<std::size_t>(box.Height));
  for (int y = 0; y < box.Height; ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(rendered->pixels) + y * rendered->pitch);
    for (int x = 0; x < box.Width; ++x) {
      if ((line[x] >> 24) != composed[static_cast<std::size_t>(y * box.Width + x)])
        return false;
    }
  }
  return true;
}

void GlyphSet::Draw(std::string_view utf8, TColor color, SDL_Surface* target, int x, int y) {
  Lay(utf8, [&](std::size_t k, int gx, int gy, Extent box) {
    const GlyphImage& image = images_[k];
    const Clipped part = ClipToBox(image, gx, gy, box);
    if (part.source.w <= 0 || part.source.h <= 0)
      return;
    const Coverage coverage{image.coverage.data() + part.source.y * image.width + part.source.x,
                            image.width, 1, part.source.w, part.source.h};
    BlendInk(*target, x + part.x, y + part.y, coverage, color);
  });
}

std::size_t GlyphSet::Bytes() const {
  std::size_t bytes = sizeof(GlyphSet);
  for (const GlyphImage& image : images_)
    bytes += image.coverage.size();
  return bytes;
}

}  // namespace quorvel
