// Test helper: questions written as text, "7 - 2 x 3 + 1", turned into the engine's two lists.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/question.h"

namespace snapsum::testing {

// Operator i stands between numbers i and i + 1, so a parsed text has one operator fewer than
// numbers. ParseExpression fills both lists through OperatorFromText, and ExpressionText turns
// such lists back into text for failure messages.
struct Expression {
    std::vector<std::int32_t> numbers;
    std::vector<PhepTinh> operators;
};

inline PhepTinh OperatorFromText(const std::string& text) {
    if (text == "+") {
        return PhepTinh::cong;
    }
    if (text == "-") {
        return PhepTinh::tru;
    }
    if (text == "x") {
        return PhepTinh::nhan;
    }
    if (text == "/") {
        return PhepTinh::chia;
    }
    // An unknown symbol becomes a value outside the four operators instead of an error, and
    // ExpressionText prints it as "?".
    return static_cast<PhepTinh>(-1);
}

// Operands and operators alternate, separated by spaces.
inline Expression ParseExpression(std::string_view text) {
    Expression expression;
    std::istringstream in{std::string(text)};
    std::int32_t number = 0;
    in >> number;
    expression.numbers.push_back(number);
    std::string op;
    // Only a complete pair is kept: in "7 - 2 x" the trailing operator has no number, so the loop
    // ends after 2.
    while (in >> op >> number) {
        expression.operators.push_back(OperatorFromText(op));
        expression.numbers.push_back(number);
    }
    return expression;
}

inline std::string ExpressionText(const std::vector<std::int32_t>& numbers,
                                  const std::vector<PhepTinh>& operators) {
    constexpr const char* kSymbols[] = {"+", "-", "x", "/"};
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        text += std::to_string(numbers[i]);
        if (i < operators.size()) {
            const auto op = static_cast<std::int32_t>(operators[i]);
            // The range check comes first because tests cast arbitrary integers to PhepTinh.
            text += std::string(" ") + (op >= 0 && op < 4 ? kSymbols[op] : "?") + " ";
        }
    }
    return text;
}

}  // namespace snapsum::testing
