// The question engine: evaluates a question, builds a random one for a level and chooses its
// answers. Plain functions over the play screen's lists, so QuestionAndAnswerScript owns the lists
// and delegates here, and the command line and tests run the same code without a scene.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/random_source.h"

namespace snapsum {

// The difficulty. Any value other than easy or medium plays as hard.
enum class Level : std::int32_t { easy = 0, medium = 1, hard = 2 };

// An operator of a question; operator i stands between operands i and i + 1.
enum class PhepTinh : std::int32_t { cong = 0, tru = 1, nhan = 2, chia = 3 };

// 32-bit two's-complement arithmetic with wrap-around and no undefined behaviour:
// a zero divisor gives 0, and INT32_MIN / -1 gives INT32_MIN.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b);
std::int32_t WrapSub(std::int32_t a, std::int32_t b);
std::int32_t WrapMul(std::int32_t a, std::int32_t b);
std::int32_t SafeDiv(std::int32_t a, std::int32_t b);

// The value of operand 0, operator 0, operand 1, ... with x and / before + and -, each level
// left to right, every quotient truncated toward zero. 0 when the operator count is not 1..4, an
// operator is out of range, or there are fewer operands than operators + 1.
std::int32_t TotalNumber(std::span<const std::int32_t> m_listNumber,
                         std::span<const PhepTinh> m_listPhepTinh);

// First half of building a question: empties m_listNumber and m_listAnswer, draws the operand
// count for the level and that many operands from [0, 10). Returns the operand count.
int DrawOperands(Level level, std::vector<std::int32_t>& m_listNumber,
                 std::vector<std::int32_t>& m_listAnswer, RandomSource& random);

// Second half: draws the operators, shapes the operands, repairs the sign and rewrites the first
// chain of divisions. `number` is the operand count. Returns the question layout index
// (operand count - 2, at most 3).
int Calculation(Level level, int number, std::vector<std::int32_t>& m_listNumber,
                std::vector<PhepTinh>& m_listPhepTinh, RandomSource& random);

// True when `number` is among the wrong answers already chosen.
bool CheckHasAnswer(std::span<const std::int32_t> m_listAnswer, std::int32_t number);

// A new wrong answer from [0, sum of operands + 5), never the true answer nor one chosen before;
// appended to m_listAnswer and returned. Draws again while barred, without a cap, unless the
// source has failed. A sum below 0 (never in a game) counts as 0.
std::int32_t ReturnNumber(std::int32_t trueAnswer, std::span<const std::int32_t> m_listNumber,
                          std::vector<std::int32_t>& m_listAnswer, RandomSource& random);

// Chooses the four answers in button order: draws the right button from [0, 4), then for each
// button 0..3 takes the question's value (right button) or a new wrong answer, and calls
// `show(button, value)` before the next button's value is chosen. Returns the right button.
int ChooseAnswers(std::span<const std::int32_t> m_listNumber,
                  std::span<const PhepTinh> m_listPhepTinh, std::vector<std::int32_t>& m_listAnswer,
                  RandomSource& random,
                  const std::function<void(int button, std::int32_t value)>& show);

// One finished question: its lists as the play screen holds them, its value, the four answers in
// button order, the right button and the question layout.
struct Question {
    Level level = Level::medium;
    std::vector<std::int32_t> numbers;       // m_listNumber
    std::vector<PhepTinh> operators;         // m_listPhepTinh
    std::vector<std::int32_t> wrongAnswers;  // m_listAnswer, in the order they were chosen
    std::int32_t value = 0;
    std::array<std::int32_t, 4> answers{};
    int right = 0;
    int layout = 0;
};

// The one way a question is built, draw for draw as a game builds it: DrawOperands, Calculation,
// then ChooseAnswers. The play screen, `snapsum questions`, the benchmark and the tests all call
// it.
Question BuildQuestion(Level level, RandomSource& random);

// Decimal text: leading minus for a negative value, no leading zeros, no grouping.
std::string NumberText(std::int32_t value);

// An answer is right only when the pressed button's text equals m_nowAnswer exactly.
bool IsRightAnswer(std::string_view pressed, std::string_view m_nowAnswer);

// Names used on the command line and in scripted-play state: "easy", "medium", "hard".
std::string_view LevelName(Level level);
// The level with that exact name, if any.
std::optional<Level> LevelFromName(std::string_view name);

}  // namespace snapsum
