/*
 * Builds up a Region one rectangle at a time and compares the list it ends up holding, then checks
 * Subtract, Trimmed and Intersection on single rectangles. Rectangles are written as left, top,
 * width, height, with the right and bottom edges exclusive. Expected lists are compared in order,
 * so a change in how rectangles are stored or cut can fail a test even when the same pixels are
 * covered.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "rules/region.h"

namespace quorvel {

// Declared outside the unnamed namespace so that it names quorvel's own operator, which lets
// GoogleTest print rectangles readably when a comparison fails.
std::ostream& operator<<(std::ostream& os, const TRect& r);

namespace {

std::vector<TRect> RectsOf(const Region& region) {
  return {region.Rects().begin(), region.Rects().end()};
}

struct AddCase {
  std::string what;
  std::vector<TRect> added;
  std::vector<TRect> expected;
};

std::ostream& operator<<(std::ostream& os, const AddCase& c) {
  return os << c.what;
}

class RegionAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(RegionAdd, KeepsDisjointRectanglesAndMergesTheRest) {
  Region region;
  for (const TRect& r : GetParam().added)
    region.Add(r);
  EXPECT_EQ(RectsOf(region), GetParam().expected);
}

// A merge yields the bounding rectangle, even where that covers more than the two did: the
// overlapping squares cover 175 pixels, their result 225. In the bridging case the third spans 5
// to 25 and so meets both others. The lambda turns each label into part of a test name, so labels
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegionAdd,
    ::testing::Values(
        AddCase{"Empty", {{5, 5, 0, 10}, {5, 5, 10, -1}}, {}},
        AddCase{"Disjoint", {{0, 0, 10, 10}, {0, 20, 10, 10}}, {{0, 0, 10, 10}, {0, 20, 10, 10}}},
        AddCase{"Enclosed", {{0, 0, 10, 10}, {2, 2, 3, 3}}, {{0, 0, 10, 10}}},
        AddCase{"Overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},
        AddCase{"SharingAnEdge", {{0, 0, 10, 10}, {0, 10, 10, 5}}, {{0, 0, 10, 15}}},
        // Only touching at a corner: their bounding rectangle would paint more.
        AddCase{"TouchingAtACorner",
                {{0, 0, 10, 10}, {10, 10, 5, 5}},
                {{0, 0, 10, 10}, {10, 10, 5, 5}}},
        // The third joins the first two into one.
        AddCase{"Bridging", {{0, 0, 10, 10}, {20, 0, 10, 10}, {5, 0, 20, 10}}, {{0, 0, 30, 10}}}),
    [](const auto& p) { return p.param.what; });

// The squares lie on a diagonal with gaps of 10, so none merge by themselves. The loop adds one
// more than kMaxRects; the expected 170 is the far edge of the ninth square, 8 * 20 + 10, and so
// depends on a capacity of 8.
TEST(Region, BeyondItsCapacityKeepsTheBoundingRectangle) {
  Region region;
  for (int i = 0; i <= static_cast<int>(Region::kMaxRects); ++i)
    region.Add({i * 20, i * 20, 10, 10});
  EXPECT_EQ(RectsOf(region), (std::vector<TRect>{{0, 0, 170, 170}}));
}

TEST(Region, AreaAndBoundsCountEachRectangle) {
  Region region;
  region.Add({0, 0, 10, 2});
  region.Add({0, 8, 10, 2});
  EXPECT_EQ(region.Area(), 40);
  EXPECT_EQ(region.Bounds(), (TRect{0, 0, 10, 10}));
  region.Clear();
  EXPECT_TRUE(region.Empty());
}

TEST(RectArithmetic, SubtractLeavesTheBandsAndSidesOutsideTheOther) {
  std::array<TRect, 4> out{};
  // Bands above and below take the full width, the sides only the height of the hole, so no pixel
  // is counted twice: 30 + 30 + 12 + 12 = 100 - 16. The order is top, bottom, left, right.
  ASSERT_EQ(Subtract({0, 0, 10, 10}, {3, 3, 4, 4}, out), 4u);
  EXPECT_EQ(out[0], (TRect{0, 0, 10, 3}));
  EXPECT_EQ(out[1], (TRect{0, 7, 10, 3}));
  EXPECT_EQ(out[2], (TRect{0, 3, 3, 4}));
  EXPECT_EQ(out[3], (TRect{7, 3, 3, 4}));
  ASSERT_EQ(Subtract({0, 0, 10, 10}, {0, 4, 10, 20}, out), 1u);
  EXPECT_EQ(out[0], (TRect{0, 0, 10, 4}));
  EXPECT_EQ(Subtract({0, 0, 10, 10}, {-5, -5, 30, 30}, out), 0u);
  ASSERT_EQ(Subtract({0, 0, 10, 10}, {20, 20, 5, 5}, out), 1u);
  EXPECT_EQ(out[0], (TRect{0, 0, 10, 10}));
}

// A cut works only when the other rectangle spans the full width or height and reaches an edge;
// otherwise what remains would not be a single rectangle.
TEST(RectArithmetic, TrimmedCutsOnlyWhatLeavesOneRectangle) {
  const TRect r{10, 10, 20, 20};
  EXPECT_EQ(Trimmed(r, {0, 0, 100, 15}), (TRect{10, 15, 20, 15}));    // across the top
  EXPECT_EQ(Trimmed(r, {0, 25, 100, 100}), (TRect{10, 10, 20, 15}));  // across the bottom
  EXPECT_EQ(Trimmed(r, {0, 0, 12, 100}), (TRect{12, 10, 18, 20}));    // down the left
  EXPECT_EQ(Trimmed(r, {0, 0, 100, 100}), TRect{});                   // all of it
  EXPECT_EQ(Trimmed(r, {15, 15, 5, 5}), r);                           // a hole: kept whole
}

// The right edge of far would be INT_MAX + 95, which an int cannot hold. The other ends at INT_MAX
// - 2, leaving a width of 3.
TEST(RectArithmetic, EdgesFarOutDoNotOverflow) {
  const TRect far{INT_MAX - 5, 0, 100, 10};
  EXPECT_EQ(Intersection(far, {INT_MAX - 10, 0, 8, 10}), (TRect{INT_MAX - 5, 0, 3, 10}));
  EXPECT_TRUE(IsEmpty(Intersection(far, {0, 0, 100, 10})));
}

}  // namespace
}  // namespace quorvel
