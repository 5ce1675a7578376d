/*
 * Checks how a question's four answer buttons are filled and how a pressed answer is judged. A
 * written expression is parsed into numbers and operators, ChooseAnswers draws the right button
 * and the wrong values from a random source, and a callback records what each button shows. Seeded
 * generators test the general rules over many draws, while replayed draws fix the exact order in
 * which random numbers are used. The remaining tests cover the text forms of numbers and levels,
 * on which the comparison of answers and the lookup of names depend.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/question.h"
#include "expression.h"
#include "services/random.h"

namespace snapsum {
namespace {

using testing::Expression;
using testing::ParseExpression;

// One call of ChooseAnswers as seen from outside: the index of the right button, the callbacks in
// the order they came, and the list of wrong answers it filled.
struct Choice {
    int right = 0;
    std::vector<std::pair<int, std::int32_t>> calls;  // (button, value) as shown
    std::vector<std::int32_t> wrong;                  // m_listAnswer afterwards
};

Choice Choose(const Expression& e, RandomSource& random) {
    Choice c;
    c.right = ChooseAnswers(
        e.numbers, e.operators, c.wrong, random,
        [&c](int button, std::int32_t value) { c.calls.emplace_back(button, value); });
    return c;
}

// `wrongEnd` is the sum of the operands plus 5, not the value plus 5: 4 x 5 is 20, but its wrong
// answers stay below 4 + 5 + 5 = 14. The operators play no part in it, so 16 / 4 / 2 / 2 / 1 gives
// 25 + 5 = 30.
TEST(ChooseAnswers, OffersTheValueOnceAndThreeDistinctWrongAnswersInButtonOrder) {
    const struct {
        const char* expression;
        std::int32_t wrongEnd;  // wrong answers lie in [0, wrongEnd)
    } cases[] = {
        {"0 + 0", 5},
        {"9 + 9 + 9", 32},
        {"4 x 5", 14},
        {"1 + 2 / 2 / 1 - 3", 14},
        {"16 / 4 / 2 / 2 / 1", 30},
    };
    for (const auto& c : cases) {
        const Expression e = ParseExpression(c.expression);
        const std::int32_t value = TotalNumber(e.numbers, e.operators);
        for (std::uint64_t seed = 0; seed < 300; ++seed) {
            FastRandom random(seed);
            const Choice choice = Choose(e, random);
            ASSERT_GE(choice.right, 0);
            ASSERT_LT(choice.right, 4);
            ASSERT_EQ(choice.calls.size(), 4u) << c.expression;
            std::vector<std::int32_t> wrongShown;
            for (int button = 0; button < 4; ++button) {
                const auto [shownButton, shown] = choice.calls[static_cast<std::size_t>(button)];
                EXPECT_EQ(shownButton, button) << c.expression;
                if (button == choice.right) {
                    EXPECT_EQ(shown, value) << c.expression;
                    continue;
                }
                EXPECT_NE(shown, value) << c.expression;
                EXPECT_GE(shown, 0) << c.expression;
                EXPECT_LT(shown, c.wrongEnd) << c.expression;
                wrongShown.push_back(shown);
            }
            // The list holds just the wrong answers, in the order of their buttons; the right
            // value is never put in it.
            EXPECT_EQ(choice.wrong, wrongShown) << c.expression;
            // Sorting brings equal values next to each other for adjacent_find. It works on a
            // copy, since the order in choice.wrong has a meaning of its own.
            std::vector<std::int32_t> sorted = choice.wrong;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
                << c.expression << " repeats a wrong answer";
        }
    }
}

TEST(ChooseAnswers, DrawsTheRightButtonThenRetriesBarredWrongAnswers) {
    // 2 + 3: value 5, wrong answers from [0, 10). Right button 2; then 5 (the value) and 7 (taken)
    // are drawn again, and button 3 skips both 5 and 1.
    ReplayRandom replay({2, 5, 7, 7, 1, 5, 1, 9});
    const Choice choice = Choose(ParseExpression("2 + 3"), replay);
    EXPECT_FALSE(replay.failed()) << replay.error();
    // One draw picks the button, then buttons 0, 1 and 3 take two, two and three draws. Button 2
    // shows the value and takes none. An extra draw anywhere would shift those after it and break
    // recorded replays.
    EXPECT_EQ(replay.used(), 8u);
    EXPECT_EQ(choice.right, 2);
    EXPECT_EQ(choice.wrong, (std::vector<std::int32_t>{7, 1, 9}));
    const std::vector<std::pair<int, std::int32_t>> calls = {{0, 7}, {1, 1}, {2, 5}, {3, 9}};
    EXPECT_EQ(choice.calls, calls);
}

TEST(ChooseAnswers, StopsRetryingOnceAReplayHasRunOut) {
    // Out of draws, the replay keeps answering 0, which is the value: the choice must still end.
    ReplayRandom replay({1});
    const Choice choice = Choose(ParseExpression("0 + 0"), replay);
    EXPECT_TRUE(replay.failed());
    // Only the number of buttons is checked, because with nothing but zeros to draw the wrong
    // answers cannot differ from the value.
    EXPECT_EQ(choice.calls.size(), 4u);
}

TEST(ChooseAnswers, PutsTheRightAnswerOnEachButtonAboutAsOften) {
    const Expression e = ParseExpression("3 x 4 - 2");
    // The fixed seed makes the counts the same on each run. Of 8000 questions about 2000 should
    // fall on each button; chance alone strays by some 39, so a margin of 300 fails only on a real
    // bias.
    FastRandom random(2024);
    std::array<int, 4> hits{};
    constexpr int kQuestions = 8000;
    for (int i = 0; i < kQuestions; ++i) {
        std::vector<std::int32_t> wrong;
        // An empty callback is allowed: the choice is made and returned without showing anything.
        ++hits[static_cast<std::size_t>(ChooseAnswers(e.numbers, e.operators, wrong, random, {}))];
    }
    for (const int h : hits) {
        EXPECT_GT(h, kQuestions / 4 - 300);
        EXPECT_LT(h, kQuestions / 4 + 300);
    }
}

TEST(ReturnNumber, KeepsDrawingFromFiveValuesWhenTheOperandsAddUpBelowZero) {
    // The sum is -37, and adding 5 still leaves no range to draw from, so the range becomes [0,
    // 5). Each call appends its result to `wrong`, which bars it from the next; three calls leave
    // enough of the five values.
    const std::vector<std::int32_t> numbers = {-40, 3};
    std::vector<std::int32_t> wrong;
    FastRandom random(5);
    for (int i = 0; i < 3; ++i) {
        const std::int32_t x = ReturnNumber(-37, numbers, wrong, random);
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 5);
    }
    EXPECT_EQ(wrong.size(), 3u);
}

TEST(IsRightAnswer, ComparesTheExactText) {
    const std::string nowAnswer = NumberText(2);
    EXPECT_TRUE(IsRightAnswer("2", nowAnswer));
    // "02" and "+2" stand for the same number but are refused, since texts are compared and
    // nothing is parsed.
    for (const char* pressed : {"0", "1", "3", "02", " 2", "2 ", "", "+2"}) {
        EXPECT_FALSE(IsRightAnswer(pressed, nowAnswer)) << "'" << pressed << "'";
    }
    // Before the first question there is no right answer at all.
    EXPECT_FALSE(IsRightAnswer("", ""));
    EXPECT_FALSE(IsRightAnswer("0", ""));
}

TEST(NumberText, WritesPlainDecimal) {
    EXPECT_EQ(NumberText(0), "0");
    EXPECT_EQ(NumberText(-1), "-1");
    EXPECT_EQ(NumberText(3125), "3125");
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot
    // be written as a single negated int literal.
    EXPECT_EQ(NumberText(-2147483647 - 1), "-2147483648");
}

TEST(LevelNames, RoundTripAndRejectOtherText) {
    for (const Level level : {Level::easy, Level::medium, Level::hard}) {
        EXPECT_EQ(LevelFromName(LevelName(level)), level);
    }
    // A number outside the enum still gets a name, the hardest level's. The way back is strict: a
    // different case, a trailing space or a digit gives no level.
    EXPECT_EQ(LevelName(static_cast<Level>(9)), "hard");
    for (const char* other : {"", "Easy", "hard ", "2"}) {
        EXPECT_EQ(LevelFromName(other), std::nullopt) << other;
    }
}

}  // namespace
}  // namespace snapsum
