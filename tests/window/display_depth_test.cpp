/*
 * Compares DepthLine's whole message with the expected text for each kind of answer: a depth below
 * 16 bits, a depth of 12 or 30 that SDL cannot draw on, and no depth known.
 */
#include "window/display_depth.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(DepthLine, SaysWhatTheDisplayLacksAtEveryDepth) {
  const struct {
    std::optional<int> depth;
    const char* line;
  } cases[] = {
      {1, "the display has 1-bit colour; the game needs true colour (16-bit or more)"},
      {8, "the display has 8-bit colour; the game needs true colour (16-bit or more)"},
      {12,
       "the display has 12-bit colour, which SDL cannot draw on; the game needs 16-, 24- or "
       "32-bit colour"},
      {30,
       "the display has 30-bit colour, which SDL cannot draw on; the game needs 16-, 24- or "
       "32-bit colour"},
      {std::nullopt,
       "the display has a colour format SDL cannot draw on; the game needs 16-, 24- or 32-bit "
       "colour"},
  };
  // A failing row prints its depth, with -1 for the row that has none.
  for (const auto& c : cases)
    EXPECT_EQ(DepthLine(c.depth), c.line) << c.depth.value_or(-1);
}

}  // namespace
}  // namespace quorvel
