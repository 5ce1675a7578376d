/*
 * Puts what the scene shows into words for a screen reader. Text shown as signs goes through
 * Spoken, which rewrites it token by token; the functions around it find the right node, or the
 * numbers and operators of the question, and assemble the phrases. OnScreen and LevelPageInView
 * decide what counts as visible. Nothing is stored between calls, so an answer holds only for the
 * scene as it stands at that moment.
 */
#include "app/reader/spoken.h"

#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "app/content/node_paths.h"
#include "app/content/operator_signs.h"
#include "game/play/question_and_answer_script.h"

namespace snapsum {

namespace {

// Taken from the operator forms, so a negative number is recognised by the same sign that a
// subtraction shows.
constexpr std::string_view kMinusSign = FormOf(PhepTinh::tru).sign;
constexpr std::string_view kMiddleDot = "\xC2\xB7";

struct Word {
    std::string_view from;
    std::string_view word;
};

std::optional<std::string_view> Lookup(std::span<const Word> table, std::string_view from) {
    for (const Word& entry : table) {
        if (entry.from == from) {
            return entry.word;
        }
    }
    return std::nullopt;
}

// The signs a text may hold besides the operators': a hyphen for minus, and the equals sign.
constexpr Word kOtherSigns[] = {{"-", "minus"}, {"=", "equals"}};

// Matches whole tokens only: "-" is a sign, while "-5" is not and falls through to the negative
// number cases in Spoken.
std::optional<std::string_view> SignWord(std::string_view token) {
    for (const OperatorForm& form : kOperatorForms) {
        if (form.sign == token) {
            return form.word;
        }
    }
    return Lookup(kOtherSigns, token);
}

// The words of `text` between spaces, tabs and line breaks; a line break is "\n" on its own.
std::vector<std::string_view> Tokens(std::string_view text) {
    // The tokens are views into `text`, which must outlive them.
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\n') {
            tokens.push_back(text.substr(at, 1));
            ++at;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++at;
        } else {
            const std::size_t end = text.find_first_of(" \t\r\n", at);
            // The byte at `at` is no separator, so `stop` lies beyond it and the loop moves on;
            // the last token runs to the end of the text.
            const std::size_t stop = end == std::string_view::npos ? text.size() : end;
            tokens.push_back(text.substr(at, stop - at));
            at = stop;
        }
    }
    return tokens;
}

std::string_view LabelText(const Node* node) {
    return node != nullptr && node->text() != nullptr ? std::string_view(node->text()->text())
                                                      : std::string_view{};
}

// Every label's text under `node`, in scene order, in words and joined by ", ", onto `words`.
void AddLabelsSpoken(const Node& node, std::string& words) {
    if (node.text() != nullptr && !node.text()->text().empty()) {
        words += (words.empty() ? "" : ", ") + Spoken(node.text()->text());
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        AddLabelsSpoken(*node.child(i), words);
    }
}

// A node counts as inside itself. With a null `top` the loop ends without a match, so the answer
// is false.
bool Inside(const Node& node, const Node* top) {
    for (const Node* at = &node; at != nullptr; at = at->parent()) {
        if (at == top) {
            return true;
        }
    }
    return false;
}

// Where level page `page` is among the pages, "level 2 of 3", and its rule as a sentence
// ("Divided by keeps the whole part; divided by 0 gives 0"), "" where its card has none.
struct LevelDetails {
    std::string position;
    std::string rule;
};
LevelDetails DetailsOfLevel(const Scene& scene, int page) {
    LevelDetails details{
        "level " + std::to_string(page + 1) + " of " + std::to_string(LevelPageCount(scene)), {}};
    details.rule = Spoken(LabelText(scene.Find(paths::PageRule(page))));
    // Done after Spoken, since a leading sign turns into a lower-case word, as "=" into "equals".
    // Bytes outside a to z, those of UTF-8 sequences included, stay as they are.
    if (!details.rule.empty() && details.rule[0] >= 'a' && details.rule[0] <= 'z') {
        details.rule[0] = static_cast<char>(details.rule[0] - 'a' + 'A');
    }
    return details;
}

}  // namespace

std::string Spoken(std::string_view text) {
    std::string out;
    bool lastWasSign = false;
    bool pause = false;  // a line break or a middle dot since the last word
    const auto add = [&](std::string_view word, bool sign) {
        if (!out.empty()) {
            // A comma separates words across a pause, and also two signs in a row, which would
            // otherwise run together: "- =" becomes "minus, equals".
            out += pause || (sign && lastWasSign) ? ", " : " ";
        }
        out += word;
        lastWasSign = sign;
        pause = false;
    };
    for (const std::string_view token : Tokens(text)) {
        if (token == "\n" || token == kMiddleDot) {
            // A break before the first word is dropped, and several in a row make a single pause.
            pause = !out.empty();
        } else if ((token == ":" || token == ";") && !out.empty()) {
            // Attached to the word before it without a space. It also ends a run of signs, so "= :
            // -" gives "equals: minus" with no comma.
            out += token;
            lastWasSign = false;
        } else if (const auto sign = SignWord(token)) {
            add(*sign, true);
        } else if (token.size() > 1 && token[0] == '-') {
            // The sign stays with its number, and the pair counts as a word, not a sign: "5 = -3"
            // becomes "5 equals minus 3".
            add("minus " + std::string(token.substr(1)), false);
        } else if (token.size() > kMinusSign.size() && token.starts_with(kMinusSign)) {
            // The operator's minus can take more than one byte, so its whole length is cut off.
            add("minus " + std::string(token.substr(kMinusSign.size())), false);
        } else {
            add(token, false);
        }
    }
    return out;
}

int LevelPageCount(const Scene& scene) {
    const Node* strip = scene.Find(paths::kStrip);
    return strip != nullptr ? static_cast<int>(strip->childCount()) : 0;
}

bool OnScreen(const Scene& scene, const Node* node) {
    if (node == nullptr || !node->activeInHierarchy()) {
        return false;
    }
    const Rect canvas{{0.0f, 0.0f}, scene.canvas()};
    // The centre decides: a node whose edge still shows is off the screen once its middle has left
    // the canvas.
    if (!canvas.Contains(node->CanvasRect().centre())) {
        return false;
    }
    // While the scene is covered, only the modal node and what lies under it can be found.
    return !scene.Covered() || Inside(*node, scene.modal());
}

std::string SpokenLabel(const Scene& scene, std::string_view path) {
    return Spoken(LabelText(scene.Find(path)));
}

std::string ButtonName(const Node& node) {
    if (node.button() == nullptr) {
        return {};
    }
    // A name function set on the button wins over its labels, even if it returns an empty text.
    if (node.button()->name) {
        return Spoken(node.button()->name());
    }
    std::string labels;
    AddLabelsSpoken(node, labels);
    // A button without any label text falls back on its node's name, so it is not left nameless.
    return labels.empty() ? node.name() : labels;
}

std::string SpokenQuestion(const Scene& scene) {
    const Node* panel = scene.Find(paths::kPlay);
    // This also rules out a null panel, which is dereferenced below.
    if (!OnScreen(scene, panel)) {
        return {};
    }
    // The question the play screen holds, while its layout is shown.
    const auto* play = panel->GetComponent<QuestionAndAnswerScript>();
    if (play == nullptr || play->layoutShown() < 0) {
        return {};
    }
    // A layout index is not enough: the layout's node must be switched on as well, or the question
    // would be read out while it is hidden.
    const Node* layout = scene.Find(paths::Layout(play->layoutShown()));
    if (layout == nullptr || !layout->activeSelf()) {
        return {};
    }
    const std::vector<std::int32_t>& numbers = play->numbers();
    const std::vector<PhepTinh>& operators = play->operators();
    std::string words;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        words += Spoken(NumberText(numbers[i]));
        // Operator i stands between numbers i and i + 1, so the last number has none after it: 7,
        // 2 and 3 with minus and times read "7 minus 2 times 3".
        if (i < operators.size()) {
            words += ' ';
            words += FormOf(operators[i]).word;
            words += ' ';
        }
    }
    return words;
}

std::string ButtonDescription(const Scene& scene, const std::string& path) {
    if (path == paths::Answer(0)) {
        return SpokenQuestion(scene);
    }
    for (int i = 0; i < LevelPageCount(scene); ++i) {
        if (path == paths::LevelButton(i)) {
            LevelDetails details = DetailsOfLevel(scene, i);
            // The position opens the description here, hence the capital; SpokenLevelPage uses it
            // in mid-sentence.
            details.position[0] = 'L';
            return details.rule.empty() ? details.position : details.position + ". " + details.rule;
        }
    }
    return {};
}

int LevelPageInView(const Scene& scene) {
    if (scene.Covered() || !OnScreen(scene, scene.Find(paths::kLevelSelect))) {
        return -1;
    }
    // The page in view is the one whose centre is nearest the canvas's middle, which also gives an
    // answer during a slide. On a canvas 1080 wide the middle is 540, so centres at 340 and 1420
    // are 200 and 880 away and the first page wins. A tie keeps the lower index, and without pages
    // the result stays -1.
    const float middle = scene.canvas().x * 0.5f;
    int nearest = -1;
    float distance = 0.0f;
    for (int i = 0; i < LevelPageCount(scene); ++i) {
        const float away = std::abs(scene.Find(paths::Page(i))->CanvasRect().centre().x - middle);
        if (nearest < 0 || away < distance) {
            nearest = i;
            distance = away;
        }
    }
    return nearest;
}

std::string SpokenLevelPage(const Scene& scene, int page) {
    const Node* card = scene.Find(paths::PageCard(page));
    if (card == nullptr) {
        return {};
    }
    const LevelDetails details = DetailsOfLevel(scene, page);
    // Reads as name, "level 2 of 3", a colon and the hint, then the rule as a sentence of its own
    // if there is one. The name is used as written, without Spoken.
    std::string words = std::string(LabelText(scene.Find(paths::PageName(page)))) + ", " +
                        details.position + ": " +
                        Spoken(LabelText(scene.Find(paths::PageHint(page))));
    if (!details.rule.empty()) {
        words += ". " + details.rule;
    }
    return words;
}

}  // namespace snapsum
