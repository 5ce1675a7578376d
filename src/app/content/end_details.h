// What the end screen shows beside the game's own score labels: the question that ended the
// game with its value, so a player learns what the right answer was. ("New best!" is the score
// keeper's, which knows once the best is settled.)
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/content/operator_signs.h"
#include "scene/component.h"

namespace snapsum {

class Text;

// A question and its value with the signs the play screen shows: "7 − 2 × 3 + 1 = 2".
std::string QuestionText(std::span<const std::int32_t> numbers, std::span<const PhepTinh> operators,
                         std::int32_t value);

class EndDetails final : public Component {
public:
    // `question` is the label for the last question.
    explicit EndDetails(Text& question) : m_question(&question) {}
    std::string_view TypeName() const override { return "EndDetails"; }

private:
    // Each time the end screen is shown.
    void OnEnable() override;

    Text* m_question;
};

}  // namespace snapsum
