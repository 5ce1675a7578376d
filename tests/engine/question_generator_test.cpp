/*
 * Checks how questions are generated, first against fixed draws and then against properties that
 * hold over thousands of seeds. The fixed cases replay a list of draws and compare the whole
 * question, its answers and the number of draws used, so a change in the order of draws fails even
 * if the arithmetic stays right. The seeded tests run once per level and check sizes, ranges and
 * the shaping of products and divisions. A last test compares unknown level values with hard, seed
 * by seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/question.h"
#include "expression.h"
#include "services/random.h"

namespace snapsum {
namespace {

using testing::Expression;
using testing::ExpressionText;
using testing::ParseExpression;

// A question as the play screen builds it.
Question Build(Level level, RandomSource& random) {
    return BuildQuestion(level, random);
}

std::string Describe(const Question& q) {
    return ExpressionText(q.numbers, q.operators);
}

TEST(Calculation, BuildsKnownQuestionsDrawForDraw) {
    const struct {
        Level level;
        std::vector<std::int32_t> draws;  // count, operands, operators, shaping draws
        // The question after shaping, whose operands can differ from the drawn ones: draws 2, 7,
        // 5, 3, 3 give count 2 and operands 7 and 5, yet the question ends as 6 / 3.
        const char* final;
        std::int32_t value;
        // Two less than the operand count, so "6 / 3" has layout 0 and a question of five operands
        // has layout 3.
        int layout;
    } cases[] = {
        {Level::easy, {3, 2, 9, 4, 1, 1}, "2 + 9 - 4", 7, 1},
        {Level::medium, {3, 7, 3, 8, 2, 1, 4, 2}, "4 x 2 - 8", 0, 1},
        {Level::medium, {4, 3, 8, 2, 7, 2, 2, 1, 5, 2, 0, 4}, "5 x 0 x 4 + 7", 7, 2},
        {Level::hard, {2, 7, 5, 3, 3}, "6 / 3", 2, 0},
        {Level::hard, {2, 2, 6, 3, 4}, "0 / 4", 0, 0},
        {Level::hard, {3, 7, 4, 2, 3, 2, 2, 4, 3}, "6 / 4 x 3", 3, 1},
        {Level::hard, {3, 8, 1, 1, 3, 3, 2, 3}, "0 / 0 / 3", 0, 1},
        {Level::hard, {4, 9, 6, 1, 5, 3, 3, 0, 3, 2}, "4 / 2 / 2 + 5", 6, 2},
        {Level::hard, {5, 1, 8, 5, 6, 3, 0, 3, 3, 1, 2, 1}, "1 + 2 / 2 / 1 - 3", -1, 3},
        {Level::hard, {5, 9, 9, 9, 9, 9, 3, 3, 3, 3, 4, 2, 2, 1}, "16 / 4 / 2 / 2 / 1", 1, 3},
        {Level::hard, {4, 9, 5, 3, 9, 3, 3, 1, 1, 1}, "1 / 1 / 1 - 9", -8, 2},
        {static_cast<Level>(7), {2, 7, 5, 3, 3}, "6 / 3", 2, 0},
        {static_cast<Level>(-1), {2, 2, 6, 3, 4}, "0 / 4", 0, 0},
    };
    // Cycles the right button through 0 to 3, so the table covers each position.
    int row = 0;
    for (const auto& c : cases) {
        // Then the right button, and candidates 0..4 for the wrong answers: the first three that
        // are not the value are taken.
        const int right = row++ % 4;
        std::vector<std::int32_t> draws = c.draws;
        draws.push_back(right);
        // Five candidates are more than a question needs; the count of used draws below shows
        // where the drawing stopped.
        draws.insert(draws.end(), {0, 1, 2, 3, 4});
        ReplayRandom replay(draws);

        const Question q = Build(c.level, replay);

        const Expression expected = ParseExpression(c.final);
        EXPECT_EQ(q.numbers, expected.numbers) << c.final << " got " << Describe(q);
        EXPECT_EQ(q.operators, expected.operators) << c.final << " got " << Describe(q);
        EXPECT_EQ(TotalNumber(q.numbers, q.operators), c.value) << c.final;
        EXPECT_EQ(q.layout, c.layout) << c.final;
        EXPECT_FALSE(replay.failed()) << c.final << ": " << replay.error();

        std::vector<std::int32_t> wrong;
        // Mirrors the expected choice: candidates count up from 0 and skip the value, so value 0
        // gives 1, 2, 3 and value 7 gives 0, 1, 2.
        for (std::int32_t candidate = 0; wrong.size() < 3; ++candidate) {
            if (candidate != c.value) {
                wrong.push_back(candidate);
            }
        }
        std::vector<std::int32_t> shown = wrong;
        // In the second row the value 0 goes in at button 1 of 1, 2, 3, which makes 1, 0, 2, 3.
        shown.insert(shown.begin() + right, c.value);
        EXPECT_EQ(q.right, right) << c.final;
        EXPECT_EQ(std::vector<std::int32_t>(q.answers.begin(), q.answers.end()), shown) << c.final;
        EXPECT_EQ(q.wrongAnswers, wrong) << c.final;
        // The value costs a draw only when it comes up before three others are taken.
        const std::size_t barred = c.value >= 0 && c.value <= 2 ? 1 : 0;
        // One draw for the button, three for wrong answers and perhaps one rejected: the first row
        // uses 6 + 1 + 3 = 10, the second 8 + 1 + 3 + 1 = 13.
        EXPECT_EQ(replay.used(), c.draws.size() + 1 + 3 + barred) << c.final;
    }
}

TEST(Calculation, KeepsTheFirstListEntriesAndEmptiesTheAnswersOfTheLastQuestion) {
    // The lists start longer than the new question and full of old values, so an entry that is
    // neither overwritten nor cut off shows up in the comparison.
    std::vector<std::int32_t> numbers = {42, 42, 42, 42, 42, 42};
    std::vector<std::int32_t> answers = {1, 2, 3};
    std::vector<PhepTinh> operators(4, PhepTinh::chia);
    ReplayRandom replay({3, 2, 9, 4, 1, 1});
    // Must run before Calculation, which needs its count and operands. Both share one replay: 3,
    // 2, 9, 4 go here and 1, 1 are left for the operators.
    const int number = DrawOperands(Level::easy, numbers, answers, replay);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{2, 9, 4}));
    EXPECT_TRUE(answers.empty());
    Calculation(Level::easy, number, numbers, operators, replay);
    EXPECT_EQ(operators, (std::vector<PhepTinh>{PhepTinh::cong, PhepTinh::tru}));
    EXPECT_FALSE(replay.failed()) << replay.error();
}

// The bounds every question of a level keeps, over many seeds.
class GeneratedQuestions : public ::testing::TestWithParam<Level> {
protected:
    static constexpr int kQuestions = 4000;
};

TEST_P(GeneratedQuestions, StayWithinTheirLevel) {
    const Level level = GetParam();
    // The struct has no name, so the branches that pick a level's bounds spell its type as
    // decltype(bounds).
    const struct {
        int maxCount;
        int operatorKinds;
        // Hard goes down to -8, as in "1 / 1 / 1 - 9"; the other two levels stay at 0 or above.
        std::int32_t minValue;
        // The limits match 9 + 9 + 9 = 27 for easy, four factors of 5 (625) for medium and five
        // factors of 5 (3125) for hard.
        std::int32_t maxValue;
        std::int32_t maxOperand;
    } bounds = level == Level::easy     ? decltype(bounds){3, 2, 0, 27, 9}
               : level == Level::medium ? decltype(bounds){4, 3, 0, 625, 9}
                                        : decltype(bounds){5, 4, -8, 3125, 256};
    // Indexed by operand count, so six entries cover 0 to 5. The ASSERTs on count stop the test
    // before a bad count could index outside it.
    std::vector<int> countsSeen(6, 0);
    for (int seed = 0; seed < kQuestions; ++seed) {
        FastRandom random(static_cast<std::uint64_t>(seed));
        const Question q = Build(level, random);
        const std::string text = Describe(q);
        const auto count = static_cast<int>(q.numbers.size());
        ASSERT_GE(count, 2) << text;
        ASSERT_LE(count, bounds.maxCount) << text;
        ++countsSeen[static_cast<std::size_t>(count)];
        ASSERT_EQ(q.operators.size(), q.numbers.size() - 1) << text;
        EXPECT_EQ(q.layout, count - 2) << text;

        std::int32_t sum = 0;
        for (const std::int32_t n : q.numbers) {
            EXPECT_GE(n, 0) << text;
            EXPECT_LE(n, bounds.maxOperand) << text;
            sum += n;
        }
        // A run such as 256 / 4 / 4 / 4 / 4 would reach this limit exactly: 256 + 16 = 272.
        EXPECT_LE(sum, 272) << text;
        for (const PhepTinh op : q.operators) {
            EXPECT_LT(static_cast<int>(op), bounds.operatorKinds) << text;
        }
        const std::int32_t value = TotalNumber(q.numbers, q.operators);
        EXPECT_GE(value, bounds.minValue) << text;
        EXPECT_LE(value, bounds.maxValue) << text;
    }
    // Without this, a generator stuck on one operand count would still pass the bounds above.
    for (int count = 2; count <= bounds.maxCount; ++count) {
        EXPECT_GT(countsSeen[static_cast<std::size_t>(count)], 0) << count << " operands";
    }
}

TEST_P(GeneratedQuestions, ShapeProductsAndDivisions) {
    const Level level = GetParam();
    for (int seed = 0; seed < kQuestions; ++seed) {
        // The offset keeps these seeds apart from the 0 to 3999 used by StayWithinTheirLevel, so
        // the two tests do not repeat each other.
        FastRandom random(static_cast<std::uint64_t>(seed) + 1'000'000);
        const Question q = Build(level, random);
        const std::string text = Describe(q);
        const auto& n = q.numbers;
        const auto& ops = q.operators;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            const auto nextIs = [&](PhepTinh op) { return i + 1 < ops.size() && ops[i + 1] == op; };
            if (ops[i] == PhepTinh::nhan && level == Level::medium) {
                EXPECT_LE(n[i], 5) << text;
                EXPECT_LE(n[i + 1], 5) << text;
                // A 0 is allowed earlier in a run, as in "5 x 0 x 4 + 7", but not as its last
                // factor.
                if (!nextIs(PhepTinh::nhan)) {
                    EXPECT_GE(n[i + 1], 1) << "last factor of a run: " << text;
                }
            }
            const bool lone = ops[i] == PhepTinh::chia && !nextIs(PhepTinh::chia) &&
                              (i == 0 || ops[i - 1] != PhepTinh::chia);
            // A lone division followed by a product is left out because it may leave a remainder,
            // as in "6 / 4 x 3".
            if (lone && !nextIs(PhepTinh::nhan)) {
                EXPECT_GE(n[i + 1], 1) << text;
                EXPECT_LE(n[i + 1], 4) << text;
                EXPECT_EQ(n[i] % n[i + 1], 0) << "lone division comes out even: " << text;
            }
        }
        // A run of two or more divisions comes to 1, or to 0 when one of its divisors is 0.
        for (std::size_t i = 0; i + 1 < ops.size(); ++i) {
            if (ops[i] != PhepTinh::chia || ops[i + 1] != PhepTinh::chia) {
                continue;
            }
            std::int32_t run = n[i];
            bool zeroDivisor = false;
            // Divides from left to right: 16 / 4 / 2 / 2 / 1 goes 4, 2, 1, 1. A zero divisor makes
            // the result 0, and later divisions keep it there.
            for (std::size_t j = i; j < ops.size() && ops[j] == PhepTinh::chia; ++j) {
                zeroDivisor = zeroDivisor || n[j + 1] == 0;
                run = SafeDiv(run, n[j + 1]);
            }
            EXPECT_EQ(run, zeroDivisor ? 0 : 1) << text;
            // Stopping after the first run misses nothing: two separate runs would need at least
            // five operators, and a question has at most four.
            break;
        }
        const std::int32_t value = TotalNumber(n, ops);
        if (value < 0) {
            EXPECT_EQ(level, Level::hard) << text;
            // A run takes two operators and the minus a third, hence four operands: "1 + 2 / 2 / 1
            // - 3" gives -1.
            EXPECT_GE(n.size(), 4u) << text;
            const bool hasRun =
                std::adjacent_find(ops.begin(), ops.end(), [](PhepTinh a, PhepTinh b) {
                    return a == PhepTinh::chia && b == PhepTinh::chia;
                }) != ops.end();
            EXPECT_TRUE(hasRun) << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, GeneratedQuestions,
                         ::testing::Values(Level::easy, Level::medium, Level::hard),
                         [](const auto& level) { return std::string(LevelName(level.param)); });

TEST(GeneratedQuestions, AnyOtherLevelValuePlaysAsHard) {
    for (const std::int32_t other : {3, -1, 1000}) {
        // Equal seeds give both generators the same draws, so a difference in the text can come
        // only from the level value.
        for (std::uint64_t seed = 0; seed < 200; ++seed) {
            FastRandom hardRandom(seed);
            FastRandom otherRandom(seed);
            const Question hard = Build(Level::hard, hardRandom);
            const Question q = Build(static_cast<Level>(other), otherRandom);
            ASSERT_EQ(Describe(q), Describe(hard)) << "level " << other << " seed " << seed;
        }
    }
}

}  // namespace
}  // namespace snapsum
