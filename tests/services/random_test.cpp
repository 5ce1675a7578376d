/*
 * Checks two sources of whole-number draws and the parser that reads draws from text. ReplayRandom
 * hands back a given list, one value per Range call; when a value does not fit or the list is used
 * up, it records the failure and returns the minimum instead of stopping. FastRandom is judged by
 * many seeded draws: their range, their evenness and their repeatability. ParseDraws and ReadDraws
 * yield lists of the kind ReplayRandom is given, or a message that names the bad token. Ranges
 * include their minimum and exclude their maximum.
 */
#include "services/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace snapsum {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(ReplayRandom, HandsOutTheDrawsInOrderWhileTheyFit) {
    ReplayRandom replay({0, 3, -5, 4});
    EXPECT_EQ(replay.Range(0, 4), 0);
    EXPECT_EQ(replay.Range(0, 4), 3);
    // The minimum itself fits, so -5 is a good draw for [-5, 0), just as 4 is the last one that
    // fits [1, 5).
    EXPECT_EQ(replay.Range(-5, 0), -5);
    EXPECT_EQ(replay.Range(1, 5), 4);
    EXPECT_FALSE(replay.failed());
    EXPECT_EQ(replay.error(), "");
    EXPECT_EQ(replay.used(), 4u);
}

TEST(ReplayRandom, ReturnsTheMinimumAndKeepsTheFirstFailure) {
    const struct {
        std::vector<std::int32_t> draws;
        std::int32_t min;
        std::int32_t max;
        const char* error;
    } cases[] = {
        {{7, 9}, 0, 4, "draw 2: value 9 is outside [0, 4)"},
        {{7, 4}, 0, 4, "draw 2: value 4 is outside [0, 4)"},
        {{7, 0}, 1, 6, "draw 2: value 0 is outside [1, 6)"},
        {{7, kMin}, -3, 3, "draw 2: value -2147483648 is outside [-3, 3)"},
        {{7}, 1, 6, "draw 2: no more draws for [1, 6)"},
    };
    for (const auto& c : cases) {
        ReplayRandom replay(c.draws);
        // The leading 7 is used up first, which makes the failure under test draw 2: the messages
        // number draws from 1.
        EXPECT_EQ(replay.Range(0, 10), 7);
        EXPECT_EQ(replay.Range(c.min, c.max), c.min) << c.error;
        EXPECT_TRUE(replay.failed());
        EXPECT_EQ(replay.error(), c.error);
        // Later failures do not replace the first one.
        EXPECT_EQ(replay.Range(c.min, c.max), c.min);
        // After a failure a call returns its own minimum, here 100, not that of the call that
        // failed first.
        EXPECT_EQ(replay.Range(100, 200), 100);
        EXPECT_EQ(replay.error(), c.error);
        // Four calls were made, but the count stops at the length of the list: 2 for {7, 9} and 1
        // for {7}.
        EXPECT_EQ(replay.used(), c.draws.size());
    }
}

TEST(FastRandom, StaysInRangeForAnyWidth) {
    const struct {
        std::int32_t min;
        std::int32_t max;
    } ranges[] = {
        {0, 1},           {0, 3},           {-5, 5},          {2, 6},
        {kMin, kMax},     {kMin, 0},        {-1, kMax},       {kMin, kMin + 1},
        {kMax - 1, kMax}, {kMin, kMin + 3}, {kMax - 7, kMax},
    };
    FastRandom random(7);
    for (const auto& r : ranges) {
        bool sawBelowMiddle = false;
        bool sawAboveMiddle = false;
        // Both halves of the range come up (they share the middle value of an odd width).
        const std::int64_t width = std::int64_t{r.max} - r.min;
        // For {0, 3} the width is 3, lowEnd is 2 and highStart is 1, so the value 1 counts for
        // both halves. For {0, 1} the single value 0 satisfies both. The sums are done in 64 bits
        // because {kMin, kMax} is 4294967295 wide, more than an int32_t holds.
        const std::int64_t lowEnd = r.min + (width + 1) / 2;
        const std::int64_t highStart = r.min + width / 2;
        for (int i = 0; i < 20000; ++i) {
            const std::int32_t x = random.Range(r.min, r.max);
            ASSERT_GE(x, r.min) << "[" << r.min << ", " << r.max << ")";
            ASSERT_LT(x, r.max) << "[" << r.min << ", " << r.max << ")";
            sawBelowMiddle = sawBelowMiddle || x < lowEnd;
            sawAboveMiddle = sawAboveMiddle || x >= highStart;
        }
        EXPECT_TRUE(sawBelowMiddle && sawAboveMiddle) << "[" << r.min << ", " << r.max << ")";
    }
}

TEST(FastRandom, ReducesWithoutBias) {
    // Width 3 * 2^30: reducing by a plain remainder would make the first third twice as likely.
    FastRandom random(11);
    // The range runs from -2^31 up to 2^30, and `low` counts its first 2^30 values, those below
    // -2^30. Under a plain remainder the 2^32 possible inputs would hit that third twice, for a
    // share of 0.5 instead of 0.333.
    constexpr std::int32_t kThird = 1 << 30;
    int low = 0;
    constexpr int kDraws = 30000;
    for (int i = 0; i < kDraws; ++i) {
        low += random.Range(kMin, kThird) < kMin + kThird ? 1 : 0;
    }
    // With 30000 draws the standard deviation of the share is about 0.0027, so the tolerance of
    // 0.02 is over seven of them.
    EXPECT_NEAR(static_cast<double>(low) / kDraws, 1.0 / 3.0, 0.02);

    std::vector<int> small(3, 0);
    for (int i = 0; i < kDraws; ++i) {
        ++small[static_cast<std::size_t>(random.Range(0, 3))];
    }
    for (const int hits : small) {
        EXPECT_NEAR(static_cast<double>(hits) / kDraws, 1.0 / 3.0, 0.02);
    }
}

TEST(FastRandom, RepeatsForTheSameSeed) {
    FastRandom a(123456789);
    FastRandom b(123456789);
    // One seed apart, which must be enough for the 64 draws to differ.
    FastRandom other(123456790);
    std::vector<std::int32_t> drawsA;
    std::vector<std::int32_t> drawsB;
    std::vector<std::int32_t> drawsOther;
    for (int i = 0; i < 64; ++i) {
        drawsA.push_back(a.Range(0, 1000));
        drawsB.push_back(b.Range(0, 1000));
        drawsOther.push_back(other.Range(0, 1000));
    }
    EXPECT_EQ(drawsA, drawsB);
    EXPECT_NE(drawsA, drawsOther);

    FastRandom fromOs1 = FastRandom::FromOs();
    FastRandom fromOs2 = FastRandom::FromOs();
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 4; ++i) {
        seen.insert(fromOs1.Next());
        seen.insert(fromOs2.Next());
    }
    // Two generators seeded alike would give the same four values each, so at most 4 distinct
    // ones; a fifth shows that their sequences differ.
    EXPECT_GT(seen.size(), 4u);
}

TEST(ParseDraws, ReadsWhitespaceSeparatedIntegers) {
    const struct {
        const char* text;
        std::vector<std::int32_t> draws;
    } cases[] = {
        {"", {}},
        {" \n\t ", {}},
        {"5 1 8", {5, 1, 8}},
        {"\t3\r\n-2\n\n0 ", {3, -2, 0}},
        {"2147483647 -2147483648", {kMax, kMin}},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto draws = ParseDraws(c.text, error);
        // Empty text and bare whitespace are a valid list of no draws, not an error.
        ASSERT_TRUE(draws.has_value()) << c.text << ": " << error;
        EXPECT_EQ(*draws, c.draws) << c.text;
    }
}

TEST(ParseDraws, NamesTheBadTokenAndWhereItIs) {
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"1 2 x", "token 3 'x' on line 1 is not an integer"},
        {"1\n\n 2a 3", "token 2 '2a' on line 3 is not an integer"},
        {"1.5", "token 1 '1.5' on line 1 is not an integer"},
        {"-", "token 1 '-' on line 1 is not an integer"},
        {"4 2147483648", "token 2 '2147483648' on line 1 is outside the 32-bit range"},
        {"-2147483649", "token 1 '-2147483649' on line 1 is outside the 32-bit range"},
        {std::string("7 \x01\xff"), "token 2 '\\x01\\xff' on line 1 is not an integer"},
        {std::string("1") + std::string(40, 'z'),
         "token 1 '1zzzzzzzzzzzzzzzzzzzzzzz...' on line 1 is not an integer"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseDraws(c.text, error).has_value()) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(ParseDraws, ReadsFromAStream) {
    // Line ends separate draws just as spaces do; they do not group them.
    std::istringstream in("4 9 5\n3 9\n");
    std::string error;
    const auto draws = ReadDraws(in, error);
    ASSERT_TRUE(draws.has_value()) << error;
    EXPECT_EQ(*draws, (std::vector<std::int32_t>{4, 9, 5, 3, 9}));
}

}  // namespace
}  // namespace snapsum
