#include "window/window_icon.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "rules/color.h"

namespace quorvel {
namespace {

// The picture in the SVG's own units: a 64 x 64 canvas.
constexpr double kCanvas = 64;
constexpr double kBandTop = 22;
constexpr double kBandBottom = 42;
// The pointer's outline, tip first, and half the width of its black stroke.
struct Point {
  double x;
  double y;
};
constexpr std::array<Point, 7> kPointer{{
    {26, 25},
    {26, 45},
    {31, 40},
    {34.5, 48},
    {38, 46.5},
    {34.5, 39},
    {41, 39},
}};
constexpr double kStrokeHalf = 1;
// The size the window asks for: window lists scale it down well.
constexpr int kWindowIconSize = 64;
// Samples a pixel's side, so edges blend as the SVG's do.
constexpr int kSamples = 4;

bool InsidePointer(Point p) {
  bool inside = false;
  for (std::size_t i = 0, j = kPointer.size() - 1; i < kPointer.size(); j = i++) {
    const Point a = kPointer[i];
    const Point b = kPointer[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

// Squared, so that no square root is taken for each of the many samples.
double SquaredDistanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double t =
      std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  const double ex = p.x - (a.x + t * dx);
  const double ey = p.y - (a.y + t * dy);
  return ex * ex + ey * ey;
}

bool OnStroke(Point p) {
  for (std::size_t i = 0, j = kPointer.size() - 1; i < kPointer.size(); j = i++) {
    if (SquaredDistanceToSegment(p, kPointer[j], kPointer[i]) <= kStrokeHalf * kStrokeHalf)
      return true;
  }
  return false;
}

// The pointer and its stroke lie within these bounds; most samples fall outside
// them, and the icon is drawn while the window is being made.
struct Bounds {
  double left;
  double top;
  double right;
  double bottom;
};
constexpr Bounds PointerBounds() {
  Bounds b{kPointer[0].x, kPointer[0].y, kPointer[0].x, kPointer[0].y};
  for (const Point p : kPointer) {
    b.left = std::min(b.left, p.x);
    b.top = std::min(b.top, p.y);
    b.right = std::max(b.right, p.x);
    b.bottom = std::max(b.bottom, p.y);
  }
  return {b.left - kStrokeHalf, b.top - kStrokeHalf, b.right + kStrokeHalf, b.bottom + kStrokeHalf};
}
constexpr Bounds kPointerBounds = PointerBounds();

bool NearPointer(Point p) {
  return p.x >= kPointerBounds.left && p.x <= kPointerBounds.right && p.y >= kPointerBounds.top &&
         p.y <= kPointerBounds.bottom;
}

// Painted bottom to top, as the SVG lists them: square, band, pointer, stroke.
TColor ColorAt(Point p) {
  if (NearPointer(p)) {
    if (OnStroke(p))
      return clBlack;
    if (InsidePointer(p))
      return clWhite;
  }
  if (p.y >= kBandTop && p.y < kBandBottom)
    return clAqua;
  return clBlack;
}

std::uint8_t Average(int sum) {
  return static_cast<std::uint8_t>((sum + kSamples * kSamples / 2) / (kSamples * kSamples));
}

}  // namespace

SurfaceHandle DrawWindowIcon(int size) {
  SurfaceHandle icon(SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32));
  if (!icon)
    return icon;
  const double unit = kCanvas / size;
  for (int y = 0; y < size; ++y) {
    auto* row = static_cast<std::uint8_t*>(icon->pixels) + y * icon->pitch;
    for (int x = 0; x < size; ++x) {
      int r = 0;
      int g = 0;
      int b = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const TColor c =
              ColorAt({(x + (sx + 0.5) / kSamples) * unit, (y + (sy + 0.5) / kSamples) * unit});
          r += c.r;
          g += c.g;
          b += c.b;
        }
      }
      std::uint8_t* pixel = row + 4 * x;
      pixel[0] = Average(r);
      pixel[1] = Average(g);
      pixel[2] = Average(b);
      pixel[3] = 255;
    }
  }
  return icon;
}

void SetWindowIcon(SDL_Window* window) {
  if (const SurfaceHandle icon = DrawWindowIcon(kWindowIconSize))
    SDL_SetWindowIcon(window, icon.get());
}

}  // namespace quorvel
