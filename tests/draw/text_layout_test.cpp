// The lines of a text in their box: stacked as a centred block, each aligned, the whole block
// shrunk alike when a line is too wide, and on whole pixels where the front end's rule says a
// line is drawn at its own size (the window: a line whose scale is 1; the page: a block not
// shrunk).
#include "draw/text_layout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

namespace snapsum {

// Lets a failed comparison show the numbers of a line. It stands outside the unnamed namespace
// because GoogleTest finds it by argument-dependent lookup, which searches the namespace of
// PlacedLine.
void PrintTo(const PlacedLine& line, std::ostream* out) {
    *out << "{at (" << line.at.x << ", " << line.at.y << "), size " << line.size.x << " x "
         << line.size.y << ", scale " << line.scale << "}";
}

namespace {

// Collects what LayOutText hands to its callback. Each index must equal the number of lines
// collected so far, so a skipped, repeated or reordered line fails here.
std::vector<PlacedLine> Placed(std::span<const MeasuredLine> lines, Rect box, TextAlign align,
                               WholePixels whole) {
    std::vector<PlacedLine> placed;
    LayOutText(lines, box, align, whole, [&placed](std::size_t i, const PlacedLine& line) {
        EXPECT_EQ(i, placed.size()) << "out of order";
        placed.push_back(line);
    });
    return placed;
}

struct Case {
    const char* what;
    std::vector<MeasuredLine> lines;
    Rect box;
    TextAlign align;
    std::vector<PlacedLine> window;                 // WholePixels::lineAtItsSize
    // Left out of a row, it is empty and the page is held to the window's result.
    std::optional<std::vector<PlacedLine>> page{};  // WholePixels::blockNotShrunk, when it differs
};

TEST(LayOutText, StacksCentresAlignsShrinksAndSnapsAsEachFrontEndSays) {
    // The first row: x is 10 + (100 - 40) / 2 = 40 and y is 10 + (50 - 20) / 2 = 25. Halves round
    // up, so 39.5 becomes 40. A 200 wide line in a 100 wide box halves the whole block, its 40 of
    // height becoming 20, so it starts at 0.25 + (100 - 20) / 2 = 40.25. Shrinking multiplies a
    // line's own scale: 2 times 0.5 is 1, which the window snaps and the page, seeing a shrunk
    // block, does not. With no width in the box the lines keep their size and are centred on its
    // corner, at -20 and -10.
    const Case cases[] = {
        {"one line centred",
         {{40, 20}},
         {{10, 10}, {100, 50}},
         TextAlign::centre,
         {{{40, 25}, {40, 20}, 1}}},
        {"aligned left",
         {{40, 20}},
         {{10, 10}, {100, 50}},
         TextAlign::left,
         {{{10, 25}, {40, 20}, 1}}},
        {"aligned right",
         {{40, 20}},
         {{10, 10}, {100, 50}},
         TextAlign::right,
         {{{70, 25}, {40, 20}, 1}}},
        {"half pixels rounded",
         {{41, 21}},
         {{10, 10}, {100, 50}},
         TextAlign::centre,
         {{{40, 25}, {41, 21}, 1}}},
        {"a box off the pixel grid",
         {{40, 20}},
         {{0.25f, 0.75f}, {100, 50}},
         TextAlign::left,
         {{{0, 16}, {40, 20}, 1}}},
        {"two lines stacked, each centred",
         {{60, 20}, {40, 20}},
         {{0, 0}, {100, 100}},
         TextAlign::centre,
         {{{20, 30}, {60, 20}, 1}, {{30, 50}, {40, 20}, 1}}},
        {"an empty line holds its place",
         {{60, 20}, {10, 20}, {40, 20}},
         {{0, 0}, {100, 100}},
         TextAlign::right,
         {{{40, 20}, {60, 20}, 1}, {{90, 40}, {10, 20}, 1}, {{60, 60}, {40, 20}, 1}}},
        {"too wide: the block shrunk alike, not snapped",
         {{200, 20}, {100, 20}},
         {{0.25f, 0.25f}, {100, 100}},
         TextAlign::centre,
         {{{0.25f, 40.25f}, {100, 10}, 0.5f}, {{25.25f, 50.25f}, {50, 10}, 0.5f}}},
        {"exactly as wide as the box is not shrunk",
         {{100, 20}},
         {{0.5f, 0}, {100, 50}},
         TextAlign::left,
         {{{1, 15}, {100, 20}, 1}}},
        {"a line drawn 1.5 times its rasterised size: only the page snaps it",
         {{40, 20, 1.5f}},
         {{0.25f, 0.25f}, {100, 50}},
         TextAlign::centre,
         {{{20.25f, 10.25f}, {60, 30}, 1.5f}},
         std::vector<PlacedLine>{{{20, 10}, {60, 30}, 1.5f}}},
        {"lines of the same block, one scaled: the window snaps only the other",
         {{40, 20}, {20, 10, 2}},
         {{0.5f, 0.5f}, {100, 100}},
         TextAlign::left,
         {{{1, 31}, {40, 20}, 1}, {{0.5f, 50.5f}, {40, 20}, 2}},
         std::vector<PlacedLine>{{{1, 31}, {40, 20}, 1}, {{1, 51}, {40, 20}, 2}}},
        {"scaled twice and shrunk by half: the window snaps it, the page does not",
         {{100, 20, 2}},
         {{0.25f, 0.25f}, {100, 100}},
         TextAlign::centre,
         {{{0, 40}, {100, 20}, 1}},
         std::vector<PlacedLine>{{{0.25f, 40.25f}, {100, 20}, 1}}},
        {"a box of no width shrinks nothing",
         {{40, 20}},
         {{0, 0}, {0, 0}},
         TextAlign::centre,
         {{{-20, -10}, {40, 20}, 1}}},
        {"no lines", {}, {{0, 0}, {100, 100}}, TextAlign::centre, {}},
    };
    for (const Case& c : cases) {
        // The positions are compared exactly, which works because the cases use only whole
        // numbers, halves and quarters, all exact in a float. Keep to such values in new rows.
        EXPECT_EQ(Placed(c.lines, c.box, c.align, WholePixels::lineAtItsSize), c.window)
            << "the window: " << c.what;
        EXPECT_EQ(Placed(c.lines, c.box, c.align, WholePixels::blockNotShrunk),
                  c.page.value_or(c.window))
            << "the page: " << c.what;
    }
}

}  // namespace
}  // namespace snapsum
