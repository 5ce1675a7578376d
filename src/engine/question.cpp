/*
 * Builds arithmetic questions from random draws and evaluates them. A question starts as an
 * operand list and an operator list, which are reshaped in place by fixed steps; its value is then
 * computed once they are final, and wrong answers are drawn around it. The order of the draws is
 * part of the behaviour: a source that replays recorded draws gives the same question only while
 * the calls stay in the same order and number. All results stay within 32 bits by wrapping.
 */
#include "engine/question.h"

#include <algorithm>
#include <limits>

namespace snapsum {

namespace {

constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

// Draw bounds per level: operand count from [2, countEnd), operator from [0, operatorEnd).
struct LevelRules {
    // Both ends are exclusive. Easy {4, 2} gives 2 or 3 operands with cong or tru, medium adds
    // nhan and a fourth operand, hard adds chia and a fifth. Five operands need four operators,
    // the most TotalNumber accepts.
    std::int32_t countEnd;
    std::int32_t operatorEnd;
};

LevelRules RulesFor(Level level) {
    switch (level) {
        case Level::easy:
            return {4, 2};
        case Level::medium:
            return {5, 3};
        default:
            return {6, 4};
    }
}

// An enum with a fixed underlying type can hold any 32-bit value, so the check is made on the
// number and not on the enumerators.
bool IsValidOperator(PhepTinh op) {
    const auto value = static_cast<std::int32_t>(op);
    return value >= 0 && value <= 3;
}

bool IsProductOperator(PhepTinh op) {
    return op == PhepTinh::nhan || op == PhepTinh::chia;
}

std::int32_t Apply(PhepTinh op, std::int32_t a, std::int32_t b) {
    switch (op) {
        case PhepTinh::cong:
            return WrapAdd(a, b);
        case PhepTinh::tru:
            return WrapSub(a, b);
        case PhepTinh::nhan:
            return WrapMul(a, b);
        case PhepTinh::chia:
            return SafeDiv(a, b);
    }
    return 0;
}

// The largest multiple of `divisor` not above `value` (for value >= 0); unchanged for a divisor
// that cannot divide.
std::int32_t LowerToMultiple(std::int32_t value, std::int32_t divisor) {
    // Remainder by zero is undefined, and so is INT32_MIN % -1; every integer is a multiple of -1
    // anyway. Otherwise 7 with divisor 3 gives 7 - 1 = 6.
    if (divisor == 0 || divisor == -1) {
        return value;
    }
    return value - value % divisor;
}

// Step 4: factors stay small and divisions come out even. Later positions may overwrite what an
// earlier one set.
void ShapeOperands(std::vector<std::int32_t>& numbers, std::span<const PhepTinh> operators,
                   RandomSource& random) {
    // Multiplication takes two draws, left factor 0..5 and right factor 1..5; division takes one,
    // and addition and subtraction take none.
    for (std::size_t i = 0; i < operators.size() && i + 1 < numbers.size(); ++i) {
        if (operators[i] == PhepTinh::nhan) {
            numbers[i] = random.Range(0, 6);
            numbers[i + 1] = random.Range(1, 6);
        } else if (operators[i] == PhepTinh::chia) {
            // The divisor, 1..4, is drawn first because the dividend is rounded down to fit it: 7
            // over a drawn 3 becomes 6 / 3.
            numbers[i + 1] = random.Range(1, 5);
            numbers[i] = LowerToMultiple(numbers[i], numbers[i + 1]);
        }
    }
}

// Step 5: while the question is negative, subtractions become additions from the left.
void RepairSign(std::span<const std::int32_t> numbers, std::vector<PhepTinh>& operators) {
    // The total is worked out again at each operator, so no more signs change than needed. 2 - 5 -
    // 1 is -4; turning the first minus gives 2 + 5 - 1 = 6, and the second stays.
    for (auto& op : operators) {
        if (TotalNumber(numbers, operators) < 0 && op == PhepTinh::tru) {
            op = PhepTinh::cong;
        }
    }
}

// Step 6: the first run of two or more divisions gets the product of its divisors as dividend.
void RewriteDivisionChain(std::vector<std::int32_t>& numbers, std::span<const PhepTinh> operators) {
    // Writing the bound as i + 1 < size keeps an empty operator list from underflowing.
    for (std::size_t i = 0; i + 1 < operators.size(); ++i) {
        if (operators[i] != PhepTinh::chia || operators[i + 1] != PhepTinh::chia) {
            continue;
        }
        // `end` stops one past the last division of the run, which is also the index of the last
        // divisor, since operator i stands before operand i + 1. For 9 / 2 / 3 it is 2, the
        // product is 2 * 3 = 6, and the question becomes 6 / 2 / 3.
        std::size_t end = i;
        while (end < operators.size() && operators[end] == PhepTinh::chia) {
            ++end;
        }
        if (end >= numbers.size()) {
            return;
        }
        std::int32_t product = 1;
        for (std::size_t j = i + 1; j <= end; ++j) {
            product = WrapMul(product, numbers[j]);
        }
        numbers[i] = product;
        return;
    }
}

int LayoutIndex(int operandCount) {
    switch (operandCount) {
        case 2:
            return 0;
        case 3:
            return 1;
        case 4:
            return 2;
        default:
            return 3;
    }
}

}  // namespace

// Unsigned arithmetic wraps modulo 2^32 where signed overflow would be undefined, so INT32_MAX + 1
// comes out as INT32_MIN. WrapSub and WrapMul rely on the same conversion.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

std::int32_t SafeDiv(std::int32_t a, std::int32_t b) {
    if (b == 0) {
        return 0;
    }
    // The true quotient, 2^31, does not fit in 32 bits, and the plain division would be undefined.
    if (a == kMinInt && b == -1) {
        return kMinInt;
    }
    return a / b;
}

std::int32_t TotalNumber(std::span<const std::int32_t> m_listNumber,
                         std::span<const PhepTinh> m_listPhepTinh) {
    // These checks come before any element is read, so bad or empty lists give 0 instead of an
    // access out of range.
    const std::size_t count = m_listPhepTinh.size();
    if (count < 1 || count > 4 || m_listNumber.size() < count + 1) {
        return 0;
    }
    if (!std::all_of(m_listPhepTinh.begin(), m_listPhepTinh.end(), IsValidOperator)) {
        return 0;
    }
    // Runs of x and / fold into `term`; each finished term joins `total` with the + or - before it.
    std::int32_t total = 0;
    // Starting from 0 and a pending plus brings the first term in unchanged. For 2 + 3 x 4 - 6 /
    // 2: the plus puts 2 in total, term grows to 12, the minus makes total 14, term becomes 6 / 2
    // = 3, and the return gives 14 - 3 = 11.
    PhepTinh pending = PhepTinh::cong;
    std::int32_t term = m_listNumber[0];
    for (std::size_t i = 0; i < count; ++i) {
        const PhepTinh op = m_listPhepTinh[i];
        const std::int32_t operand = m_listNumber[i + 1];
        if (IsProductOperator(op)) {
            term = Apply(op, term, operand);
        } else {
            total = Apply(pending, total, term);
            pending = op;
            term = operand;
        }
    }
    return Apply(pending, total, term);
}

int DrawOperands(Level level, std::vector<std::int32_t>& m_listNumber,
                 std::vector<std::int32_t>& m_listAnswer, RandomSource& random) {
    // The answer list must be emptied too, because ReturnNumber bars every value still in it.
    m_listNumber.clear();
    m_listAnswer.clear();
    const int count = random.Range(2, RulesFor(level).countEnd);
    for (int i = 0; i < count; ++i) {
        m_listNumber.push_back(random.Range(0, 10));
    }
    return count;
}

int Calculation(Level level, int number, std::vector<std::int32_t>& m_listNumber,
                std::vector<PhepTinh>& m_listPhepTinh, RandomSource& random) {
    m_listPhepTinh.clear();
    // Counting from 1 draws one operator fewer than there are operands.
    for (int i = 1; i < number; ++i) {
        m_listPhepTinh.push_back(
            static_cast<PhepTinh>(random.Range(0, RulesFor(level).operatorEnd)));
    }
    // Shaping changes the values the sign depends on, so it has to come before the repair.
    ShapeOperands(m_listNumber, m_listPhepTinh, random);
    RepairSign(m_listNumber, m_listPhepTinh);
    RewriteDivisionChain(m_listNumber, m_listPhepTinh);
    return LayoutIndex(number);
}

bool CheckHasAnswer(std::span<const std::int32_t> m_listAnswer, std::int32_t number) {
    return std::find(m_listAnswer.begin(), m_listAnswer.end(), number) != m_listAnswer.end();
}

std::int32_t ReturnNumber(std::int32_t trueAnswer, std::span<const std::int32_t> m_listNumber,
                          std::vector<std::int32_t>& m_listAnswer, RandomSource& random) {
    // The sum is kept in 64 bits so that large operands cannot overflow it. Operands 2 and 3 give
    // end 10, so draws run 0..9. The range always holds at least 0..4, while a question bars at
    // most three values (the true answer and two earlier wrong ones), so a free value exists.
    std::int64_t sum = 0;
    for (const std::int32_t operand : m_listNumber) {
        sum += operand;
    }
    // Game questions have a sum from 0 to 272; the clamp only keeps other lists drawable.
    const auto end = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum + 5, 5, kMaxInt));
    std::int32_t x = random.Range(0, end);
    // When the source has failed, the last draw is accepted even if it is barred.
    while ((x == trueAnswer || CheckHasAnswer(m_listAnswer, x)) && !random.failed()) {
        x = random.Range(0, end);
    }
    m_listAnswer.push_back(x);
    return x;
}

int ChooseAnswers(std::span<const std::int32_t> m_listNumber,
                  std::span<const PhepTinh> m_listPhepTinh, std::vector<std::int32_t>& m_listAnswer,
                  RandomSource& random,
                  const std::function<void(int button, std::int32_t value)>& show) {
    const int right = random.Range(0, 4);
    for (int button = 0; button < 4; ++button) {
        // Worked out afresh for each button, so `show` must leave both lists unchanged for the
        // answers to agree.
        const std::int32_t value = TotalNumber(m_listNumber, m_listPhepTinh);
        // The right button makes no draw and its value is not added to m_listAnswer, which ends
        // with the three wrong ones.
        const std::int32_t offered =
            button == right ? value : ReturnNumber(value, m_listNumber, m_listAnswer, random);
        if (show) {
            show(button, offered);
        }
    }
    return right;
}

// Answers come last because their range depends on the operands as finally shaped. The callback
// refers to the local question, which is fine as it is called only during ChooseAnswers.
Question BuildQuestion(Level level, RandomSource& random) {
    Question question;
    question.level = level;
    const int number = DrawOperands(level, question.numbers, question.wrongAnswers, random);
    question.layout = Calculation(level, number, question.numbers, question.operators, random);
    question.value = TotalNumber(question.numbers, question.operators);
    question.right = ChooseAnswers(question.numbers, question.operators, question.wrongAnswers,
                                   random, [&question](int button, std::int32_t value) {
                                       question.answers[static_cast<std::size_t>(button)] = value;
                                   });
    return question;
}

std::string NumberText(std::int32_t value) {
    return std::to_string(value);
}

bool IsRightAnswer(std::string_view pressed, std::string_view m_nowAnswer) {
    // An empty m_nowAnswer matches nothing, so an empty button text cannot count as right. The
    // comparison is by text: "07" is not "7".
    return !m_nowAnswer.empty() && pressed == m_nowAnswer;
}

std::string_view LevelName(Level level) {
    switch (level) {
        case Level::easy:
            return "easy";
        case Level::medium:
            return "medium";
        default:
            return "hard";
    }
}

std::optional<Level> LevelFromName(std::string_view name) {
    // Compares against LevelName, so the names are spelled in one place. Case matters: "Easy"
    // gives no level.
    for (const Level level : {Level::easy, Level::medium, Level::hard}) {
        if (name == LevelName(level)) {
            return level;
        }
    }
    return std::nullopt;
}

}  // namespace snapsum
