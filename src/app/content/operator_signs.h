// How the game writes, draws and says each operator of a question, in one table: the sign the
// texts show (+, − (U+2212), × and ÷), the picture the play screen draws, and the word a screen
// reader says. The end screen's question, the play screen's pictures, the level cards' hints and
// the spoken question all take them from here.
#pragma once

#include <string_view>

#include "app/content/look.h"
#include "engine/question.h"

namespace snapsum {

struct OperatorForm {
    PhepTinh op;
    std::string_view sign;
    std::string_view picture;
    std::string_view word;
};

inline constexpr OperatorForm kOperatorForms[] = {
    {PhepTinh::cong, "+", look::kPlus, "plus"},
    {PhepTinh::tru, "\xE2\x88\x92", look::kMinus, "minus"},
    {PhepTinh::nhan, "\xC3\x97", look::kTimes, "times"},
    {PhepTinh::chia, "\xC3\xB7", look::kDivide, "divided by"},
};

// The row of `op`; an operator out of range has the sign "?" and neither picture nor word.
constexpr OperatorForm FormOf(PhepTinh op) {
    for (const OperatorForm& form : kOperatorForms) {
        if (form.op == op) {
            return form;
        }
    }
    return {op, "?", {}, {}};
}

// The sign of an operator as the game writes it.
constexpr std::string_view OperatorSign(PhepTinh op) {
    return FormOf(op).sign;
}

}  // namespace snapsum
