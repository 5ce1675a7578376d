/*
 * Pins down how TotalNumber evaluates a question and what it returns for input it cannot evaluate.
 * Ordinary expressions are parsed from text, while malformed lists and extreme values are built by
 * hand because text cannot express them all. Bad operator counts, short operand lists and unknown
 * operators give 0, and overflow wraps around in 32 bits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/question.h"
#include "expression.h"

namespace snapsum {
namespace {

using testing::Expression;
using testing::ParseExpression;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Products and divisions go left to right before sums: "9 - 8 / 2 x 3 - 1" becomes 9 - 12 - 1 =
// -4. A division by zero counts as 0, so "3 + 8 / 0 x 5" is 3.
TEST(TotalNumber, EvaluatesWithPrecedenceAndTruncationAtEachDivision) {
    const struct {
        const char* expression;
        std::int32_t value;
    } cases[] = {
        {"4 + 5", 9},
        {"2 - 9", -7},
        {"0 x 7", 0},
        {"7 / 2", 3},
        {"6 / 0", 0},
        {"2 + 3 x 4", 14},
        {"2 x 3 + 4", 10},
        {"8 - 3 - 2", 3},
        {"8 - 3 + 2", 7},
        {"7 - 2 + 9 / 3", 8},
        {"7 - 2 x 3 + 1", 2},
        {"8 / 4 / 2", 1},
        {"9 / 2 / 2", 2},
        {"5 / 4 x 3", 3},
        {"5 x 3 / 4", 3},
        {"0 / 0 / 3", 0},
        {"4 / 2 / 2 + 5", 6},
        {"1 + 2 / 2 / 1 - 3", -1},
        {"5 + 5 x 0 / 0 / 4", 5},
        {"16 / 4 / 2 / 2 / 1", 1},
        {"9 - 8 / 2 x 3 - 1", -4},
        {"5 x 5 x 5 x 5 x 5", 3125},
        {"3 + 8 / 0 x 5", 3},
        {"3 x 8 / 4 / 2", 3},
        {"0 - 7 / 2", -3},
    };
    for (const auto& c : cases) {
        const Expression e = ParseExpression(c.expression);
        // Copies taken before the calls show that evaluation leaves its input unchanged; the
        // repeated call shows that no state carries over.
        const std::vector<std::int32_t> numbers = e.numbers;
        const std::vector<PhepTinh> operators = e.operators;
        EXPECT_EQ(TotalNumber(e.numbers, e.operators), c.value) << c.expression;
        EXPECT_EQ(TotalNumber(e.numbers, e.operators), c.value) << c.expression << " (again)";
        EXPECT_EQ(e.numbers, numbers) << c.expression;
        EXPECT_EQ(e.operators, operators) << c.expression;
    }
}

TEST(TotalNumber, GivesZeroForAnOperatorCountOutsideOneToFour) {
    // Seven operands are enough for every case here, so a 0 can come only from the operator count.
    const std::vector<std::int32_t> numbers = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(TotalNumber(numbers, {}), 0);
    const std::vector<PhepTinh> five(5, PhepTinh::cong);
    EXPECT_EQ(TotalNumber(numbers, five), 0);
    const std::vector<PhepTinh> four(4, PhepTinh::cong);
    EXPECT_EQ(TotalNumber(numbers, four), 15);
}

TEST(TotalNumber, IgnoresOperandsBeyondTheOperatorCount) {
    const Expression e = ParseExpression("7 - 2 x 3");
    std::vector<std::int32_t> longer = e.numbers;
    longer.insert(longer.end(), {100, -5, 9});
    EXPECT_EQ(TotalNumber(longer, e.operators), 1);
}

TEST(TotalNumber, GivesZeroWithoutReadingPastAShortOperandList) {
    // Exactly sized heap blocks, so AddressSanitizer sees any read past the end.
    const std::vector<PhepTinh> operators = {PhepTinh::cong, PhepTinh::nhan, PhepTinh::chia};
    // Three operators need four operands, so each size from 0 to 3 is too short.
    for (std::size_t size = 0; size <= operators.size(); ++size) {
        const std::vector<std::int32_t> numbers(size, 7);
        EXPECT_EQ(TotalNumber(numbers, operators), 0) << size << " operands";
    }
}

// With valid operators the sum would be 15; one bad operator, first or last, makes the whole
// result 0, not just its own term.
TEST(TotalNumber, GivesZeroForAnOperatorValueOutsideZeroToThree) {
    const std::vector<std::int32_t> numbers = {4, 5, 6};
    for (const std::int32_t bad : {-1, 4, 100, kMin, kMax}) {
        const std::vector<PhepTinh> first = {static_cast<PhepTinh>(bad), PhepTinh::cong};
        const std::vector<PhepTinh> last = {PhepTinh::cong, static_cast<PhepTinh>(bad)};
        EXPECT_EQ(TotalNumber(numbers, first), 0) << bad;
        EXPECT_EQ(TotalNumber(numbers, last), 0) << bad;
    }
}

TEST(WrapArithmetic, WrapsAroundAndNeverTraps) {
    EXPECT_EQ(WrapAdd(kMax, 1), kMin);
    EXPECT_EQ(WrapSub(kMin, 1), kMax);
    // Twice kMax is 2^32 - 2, whose low 32 bits read as -2.
    EXPECT_EQ(WrapMul(kMax, 2), -2);
    EXPECT_EQ(WrapMul(kMin, -1), kMin);
    // The true quotient, 2^31, does not fit in 32 bits, so it wraps back to kMin.
    EXPECT_EQ(SafeDiv(kMin, -1), kMin);
    EXPECT_EQ(SafeDiv(7, 0), 0);
    EXPECT_EQ(SafeDiv(kMin, 0), 0);
    EXPECT_EQ(SafeDiv(-7, 2), -3);
}

// In the last case 65536 x 65536 is 2^32, which wraps to 0 before 3 is added. In 1 - kMin / -1 the
// quotient stays kMin, and the subtraction then wraps to kMin + 1.
TEST(WrapArithmetic, AppliesInsideTotalNumber) {
    const struct {
        std::vector<std::int32_t> numbers;
        std::vector<PhepTinh> operators;
        std::int32_t value;
    } cases[] = {
        {{kMax, 1}, {PhepTinh::cong}, kMin},
        {{kMin, 1}, {PhepTinh::tru}, kMax},
        {{kMax, 2}, {PhepTinh::nhan}, -2},
        {{kMin, -1}, {PhepTinh::chia}, kMin},
        {{kMin, 0}, {PhepTinh::chia}, 0},
        {{1, kMin, -1}, {PhepTinh::tru, PhepTinh::chia}, kMin + 1},
        {{65536, 65536, 3}, {PhepTinh::nhan, PhepTinh::cong}, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TotalNumber(c.numbers, c.operators), c.value)
            << testing::ExpressionText(c.numbers, c.operators);
    }
}

}  // namespace
}  // namespace snapsum
