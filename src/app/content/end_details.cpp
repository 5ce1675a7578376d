/*
 * Writes the question the play script currently holds, with its value, into the end screen's label
 * each time the component is enabled.
 */
#include "app/content/end_details.h"

#include "game/play/question_and_answer_script.h"
#include "scene/node.h"

namespace snapsum {

std::string QuestionText(std::span<const std::int32_t> numbers, std::span<const PhepTinh> operators,
                         std::int32_t value) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        text += NumberText(numbers[i]);
        // Operators sit between numbers, so the last number has none after it.
        if (i < operators.size()) {
            text += ' ';
            text += OperatorSign(operators[i]);
            text += ' ';
        }
    }
    return text + " = " + NumberText(value);
}

void EndDetails::OnEnable() {
    const QuestionAndAnswerScript* play = QuestionAndAnswerScript::Instance();
    // Without a play script or numbers the label is emptied, so no earlier text stays on it.
    const bool asked = play != nullptr && !play->numbers().empty();
    m_question->SetText(asked ? QuestionText(play->numbers(), play->operators(), play->value())
                              : std::string{});
}

}  // namespace snapsum
