#include "app/accessible.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "app/announcer.h"
#include "app/keys.h"
#include "app/last_seconds.h"
#include "app/look.h"
#include "app/node_paths.h"
#include "game/play/time_count_script.h"
#include "game/screens/game_mng.h"
#include "game/screens/level_canvas_script.h"

namespace snapsum {

namespace {

// U+2212 in UTF-8, three bytes long, so Spoken strips it from a number by its size and not by one
// character.
constexpr std::string_view kMinusSign = "\xE2\x88\x92";
constexpr std::string_view kMiddleDot = "\xC2\xB7";

// Both members are views, so an entry must point at text that outlives the table, as string
// literals do.
struct Word {
    std::string_view from;
    std::string_view word;
};

// Matches the whole of `from`, and the first matching entry wins. Returning nullopt lets a caller
// go on to its next case when nothing matches.
std::optional<std::string_view> Lookup(std::span<const Word> table, std::string_view from) {
    for (const Word& entry : table) {
        if (entry.from == from) {
            return entry.word;
        }
    }
    return std::nullopt;
}

// The ASCII hyphen and U+2212 both read as "minus". Only a sign standing alone matches; one joined
// to a number, as in "-4", is handled further on in Spoken.
constexpr Word kSigns[] = {{"+", "plus"},
                           {"-", "minus"},
                           {kMinusSign, "minus"},
                           {"\xC3\x97", "times"},
                           {"\xC3\xB7", "divided by"},
                           {"=", "equals"}};
// The question's operators by their pictures.
constexpr Word kOperators[] = {{look::kPlus, "plus"},
                               {look::kMinus, "minus"},
                               {look::kTimes, "times"},
                               {look::kDivide, "divided by"}};
// The buttons whose names are what they do, whatever they show.
constexpr Word kFixedNames[] = {{paths::kStartButton, "Play"},
                                {paths::kRateButton, "Rate the game"},
                                {paths::kBackButton, "Back"},
                                {paths::kHomeButton, "Home"},
                                {paths::kPlayAgainButton, "Play again"},
                                {paths::kInterstitialClose, "Close ad"}};

// The words of `text` between spaces, tabs and line breaks; a line break is "\n" on its own.
std::vector<std::string_view> Tokens(std::string_view text) {
    // The tokens are views into `text`, which must outlive them. "7 +\n2" gives "7", "+", "\n" and
    // "2".
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        // The break is kept as a token because Spoken makes a pause of it. A "\r" is skipped like
        // a space, so "\r\n" gives one break.
        if (c == '\n') {
            tokens.push_back(text.substr(at, 1));
            ++at;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++at;
        } else {
            // `at` stands on a character that is no separator, so `stop` lies beyond it and the
            // loop moves on. The last word has no separator after it and runs to the end of the
            // text.
            const std::size_t end = text.find_first_of(" \t\r\n", at);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end;
            tokens.push_back(text.substr(at, stop - at));
            at = stop;
        }
    }
    return tokens;
}

// Takes null, so the result of a Find can be passed straight in; a missing node and a node without
// a label both read as empty.
std::string_view LabelText(const Node* node) {
    return node != nullptr && node->text() != nullptr ? std::string_view(node->text()->text())
                                                      : std::string_view{};
}

std::string_view PictureOf(const Node* node) {
    return node != nullptr && node->image() != nullptr ? std::string_view(node->image()->picture())
                                                       : std::string_view{};
}

// Every label's text under `node`, in scene order, in words and joined by ", ", onto `words`.
void AddLabelsSpoken(const Node& node, std::string& words) {
    // `words` is shared by the whole recursion, so the comma goes in only once an earlier label
    // has added something.
    if (node.text() != nullptr && !node.text()->text().empty()) {
        words += (words.empty() ? "" : ", ") + Spoken(node.text()->text());
    }
    // Children are visited whether or not they are active, so a hidden label adds its text as
    // well.
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        AddLabelsSpoken(*node.child(i), words);
    }
}

// The card of a level page: its name and the hint in words, "Easy: two or three numbers, plus
// and minus".
std::string CardWords(const Scene& scene, int page) {
    // The name is taken as written, while the hint goes through Spoken because it holds signs.
    const Node* card = scene.Find(paths::PageCard(page));
    if (card == nullptr) {
        return {};
    }
    return std::string(LabelText(card->Find("Name"))) + ": " +
           Spoken(LabelText(card->Find("Hint")));
}

// The strip's children are the pages. Without a strip the count is 0 and the loops over pages do
// nothing.
int PageCount(const Scene& scene) {
    const Node* strip = scene.Find(paths::kStrip);
    return strip != nullptr ? static_cast<int>(strip->childCount()) : 0;
}

// Walks up through the parents. A node counts as inside itself, and a null `top` gives false
// because the walk stops before comparing null.
bool Inside(const Node& node, const Node* top) {
    for (const Node* at = &node; at != nullptr; at = at->parent()) {
        if (at == top) {
            return true;
        }
    }
    return false;
}

// Shown to the eye: active, drawn with its centre on the canvas, and not under a shown ad
// unless part of it.
bool OnScreen(const Scene& scene, const Node* node) {
    // Null is refused here, so callers may pass a Find result unchecked and use the node once this
    // has returned true.
    if (node == nullptr || !node->activeInHierarchy()) {
        return false;
    }
    // Only the centre counts: a node partly over the edge is still shown, and a page sliding away
    // drops out once its centre leaves the canvas.
    const Rect canvas{{0.0f, 0.0f}, scene.canvas()};
    if (!canvas.Contains(node->CanvasRect().centre())) {
        return false;
    }
    return !scene.Covered() || Inside(*node, scene.modal());
}

// Where level page `page` is among the pages, "level 2 of 3", and its rule as a sentence ("Divided
// by keeps the whole part; divided by 0 gives 0"), "" where its card has none.
struct LevelDetails {
    std::string position;
    std::string rule;
};
LevelDetails DetailsOfLevel(const Scene& scene, int page) {
    LevelDetails details{
        "level " + std::to_string(page + 1) + " of " + std::to_string(PageCount(scene)), {}};
    if (const Node* card = scene.Find(paths::PageCard(page))) {
        details.rule = Spoken(LabelText(card->Find("Rule")));
    }
    if (!details.rule.empty() && details.rule[0] >= 'a' && details.rule[0] <= 'z') {
        details.rule[0] = static_cast<char>(details.rule[0] - 'a' + 'A');
    }
    return details;
}

// What a button says after its name when it has the focus: the question, on the first answer
// (where a new question puts the focus); where a level card's page is among the pages, and its
// rule, on its level button (where the level select puts the focus).
std::string Description(const Scene& scene, const std::string& path) {
    if (path == paths::Answer(0)) {
        return SpokenQuestion(scene);
    }
    for (int i = 0; i < PageCount(scene); ++i) {
        if (path == paths::LevelButton(i)) {
            LevelDetails details = DetailsOfLevel(scene, i);
            details.position[0] = 'L';
            return details.rule.empty() ? details.position : details.position + ". " + details.rule;
        }
    }
    return {};
}

// The buttons on the screen below `top`, in scene order, onto `items`.
void AddButtons(const Scene& scene, const Node& top, std::vector<ReaderItem>& items) {
    for (std::size_t i = 0; i < top.childCount(); ++i) {
        const Node& node = *top.child(i);
        if (!node.activeSelf()) {
            continue;
        }
        // The best score's button does nothing: a screen reader is told it as a text.
        if (node.button() != nullptr && OnScreen(scene, &node) &&
            node.path() != paths::kBestScoreButton) {
            items.push_back({ReaderItem::Kind::button,
                             node.path(),
                             {},
                             ControlName(node),
                             node.CanvasRect(),
                             scene.TakesPress(node),
                             Description(scene, node.path())});
        }
        AddButtons(scene, node, items);
    }
}

std::string SecondsLeft() {
    const TimeCountScript* timer = TimeCountScript::Instance();
    if (timer == nullptr || !timer->m_canCountTime) {
        return {};
    }
    const int seconds = WholeSecondsLeft();
    return std::to_string(seconds) + (seconds == 1 ? " second left" : " seconds left");
}

// The texts a screen reader reads, where they are shown.
void AddTexts(const Scene& scene, std::vector<ReaderItem>& items) {
    using Kind = ReaderItem::Kind;
    const auto add = [&](Kind kind, std::string_view path, std::string text) {
        const Node* node = scene.Find(path);
        if (OnScreen(scene, node) && !text.empty()) {
            items.push_back({kind, std::string(path), {}, std::move(text), node->CanvasRect()});
        }
    };
    const auto label = [&](std::string_view path) { return SpokenLabel(scene, path); };
    const auto captioned = [&](std::string_view caption, std::string_view path) {
        const std::string value = label(path);
        return value.empty() ? value : std::string(caption) + ": " + value;
    };
    add(Kind::heading, paths::kStartTitle, label(paths::kStartTitle));
    add(Kind::text, paths::kStartTagline, label(paths::kStartTagline));
    add(Kind::text, paths::kBestScoreButton, label(paths::kBestScoreLabel));
    add(Kind::heading, paths::kLevelSelectTitle, label(paths::kLevelSelectTitle));
    for (int i = 0; i < PageCount(scene); ++i) {
        const std::string rule = paths::PageCard(i) + "/Rule";
        add(Kind::text, rule, label(rule));
    }
    add(Kind::text, paths::kScore, captioned("Score", paths::kScore));
    add(Kind::text, paths::kTimeUp, label(paths::kTimeUp));
    add(Kind::text, paths::kTimer, SecondsLeft());
    add(Kind::text, paths::kQuestion, SpokenQuestion(scene));
    add(Kind::heading, paths::kEndTitle, label(paths::kEndTitle));
    add(Kind::text, paths::kEndQuestion, label(paths::kEndQuestion));
    add(Kind::text, paths::kEndScore, captioned("Score", paths::kEndScore));
    add(Kind::text, paths::kEndBest, captioned("Best", paths::kEndBest));
    add(Kind::text, paths::kEndNewBest, label(paths::kEndNewBest));
    add(Kind::text, paths::kEndMoreTime, label(paths::kEndMoreTime));
}

// "Previous level" and "Next level", beside the page indicators, while the level select is up:
// each takes a press while there is a page that way and no slide runs, as a swipe does. No node
// of the game lies under them: the page's layer takes a pointer's press on them itself.
void AddLevelKeys(const Scene& scene, std::vector<ReaderItem>& items) {
    const int page = LevelPageInView(scene);
    const Node* row = scene.Find(paths::kIndicators);
    if (page < 0 || !OnScreen(scene, row)) {
        return;
    }
    const Node* panel = scene.Find(paths::kLevelSelect);
    const LevelCanvasScript* screen = panel->GetComponent<LevelCanvasScript>();
    const bool sliding = screen != nullptr && screen->isChangingLevel();
    const Rect dots = row->CanvasRect();
    // As tall as a finger's target needs, whatever the dots' row: 50 CSS pixels on a phone 360
    // CSS pixels wide, where the canvas is drawn at a third of its size.
    constexpr float kHeight = 150.0f;
    const float height = std::max(dots.size.y * 2.0f, kHeight);
    const float top = dots.centre().y - height * 0.5f;
    const Vec2 half{dots.size.x, height};
    items.push_back({ReaderItem::Kind::button,
                     {},
                     "ArrowLeft",
                     std::string(kPreviousLevel),
                     {{dots.centre().x - half.x, top}, half},
                     page > 0 && !sliding});
    items.push_back({ReaderItem::Kind::button,
                     {},
                     "ArrowRight",
                     std::string(kNextLevel),
                     {{dots.centre().x, top}, half},
                     page + 1 < PageCount(scene) && !sliding});
}

// "More time", the layer's own switch of the assist, right after Play while the start screen is
// up, where the best score is drawn: the front end draws it there only while it has the focus.
void AddMoreTime(const Scene& scene, std::vector<ReaderItem>& items) {
    const auto play = std::find_if(items.begin(), items.end(), [](const ReaderItem& item) {
        return item.kind == ReaderItem::Kind::button && item.path == paths::kStartButton;
    });
    const Node* best = scene.Find(paths::kBestScoreButton);
    const Node* managers = scene.Find(paths::kManagers);
    const GameMng* game = managers != nullptr ? managers->GetComponent<GameMng>() : nullptr;
    if (play == items.end() || best == nullptr || game == nullptr) {
        return;
    }
    ReaderItem toggle;
    toggle.kind = ReaderItem::Kind::toggle;
    toggle.text = std::string(kMoreTime);
    toggle.rect = best->CanvasRect();
    toggle.checked = game->moreTime;
    items.insert(play + 1, std::move(toggle));
}

// What is up: a new value moves the focus to the first button.
std::string Screen(const Scene& scene, const Announcer& announcer) {
    // Asked before the panels, so a shown ad wins over a panel still active beneath it.
    if (scene.Covered()) {
        return std::string(paths::kInterstitial);
    }
    for (const std::string_view panel :
         {paths::kStart, paths::kLevelSelect, paths::kPlay, paths::kEnd}) {
        // The first active panel in the order listed wins. On the play screen the announcer's
        // question count is added, so the string changes with each new question although the panel
        // stays the same.
        if (const Node* node = scene.Find(panel); node != nullptr && node->activeInHierarchy()) {
            // Each question is a screen of its own: the focus goes to its first answer.
            return panel == paths::kPlay
                       ? std::string(panel) + " " + std::to_string(announcer.questions())
                       : std::string(panel);
        }
    }
    return {};
}

}  // namespace

// Builds the text token by token, with `add` choosing the separator from what came before. "7 − 2"
// becomes "7 minus 2", and "+ −" becomes "plus, minus".
std::string Spoken(std::string_view text) {
    std::string out;
    bool lastWasSign = false;
    bool pause = false;  // a line break or a middle dot since the last word
    const auto add = [&](std::string_view word, bool sign) {
        if (!out.empty()) {
            out += pause || (sign && lastWasSign) ? ", " : " ";
        }
        out += word;
        lastWasSign = sign;
        pause = false;
    };
    for (const std::string_view token : Tokens(text)) {
        if (token == "\n" || token == kMiddleDot) {
            // Only a flag is set, so several breaks in a row make one comma, and one at the start
            // or the end makes none.
            pause = !out.empty();
        } else if ((token == ":" || token == ";") && !out.empty()) {
            // Joined without a space. Clearing the sign flag means that a sign after the colon
            // gets a space and no comma: "+ : −" is "plus: minus".
            out += token;
            lastWasSign = false;
        } else if (const auto sign = Lookup(kSigns, token)) {
            add(*sign, true);
        } else if (token.size() > 1 && token[0] == '-') {
            // Added as a number and not as a sign, so "3 − -4" reads "3 minus minus 4" with no
            // comma between the two.
            add("minus " + std::string(token.substr(1)), false);
        } else if (token.size() > kMinusSign.size() && token.starts_with(kMinusSign)) {
            add("minus " + std::string(token.substr(kMinusSign.size())), false);
        } else {
            add(token, false);
        }
    }
    return out;
}

std::string SpokenLabel(const Scene& scene, std::string_view path) {
    return Spoken(LabelText(scene.Find(path)));
}

// Tries the cases from the most specific to the most general: fixed names, buttons that show a
// state, answers, level cards, and last the button's own labels.
std::string ControlName(const Node& node) {
    if (node.button() == nullptr) {
        return {};
    }
    const std::string path = node.path();
    if (const auto name = Lookup(kFixedNames, path)) {
        return std::string(*name);
    }
    if (path == paths::kModeButton) {
        // The icon shows the mode that is on.
        return PictureOf(&node) == look::kMoon ? "Night mode" : "Day mode";
    }
    if (path == paths::kSoundButton) {
        // Any picture but the sound-off one reads as "Sound on", and so does a missing icon.
        return PictureOf(node.Find(paths::Leaf(paths::kSoundIcon))) == look::kSoundOff ? "Sound off"
                                                                                       : "Sound on";
    }
    // Indices run from 0 to 3 but are spoken from 1, so the button at index 1 is "Answer 2".
    for (int i = 0; i < 4; ++i) {
        if (path == paths::Answer(i)) {
            // Before the first question the buttons show nothing.
            const std::string value =
                Spoken(LabelText(node.Find(paths::Leaf(paths::AnswerLabel(i)))));
            return "Answer " + std::to_string(i + 1) + (value.empty() ? "" : ": " + value);
        }
    }
    for (int i = 0; i < PageCount(node.scene()); ++i) {
        if (path == paths::LevelButton(i)) {
            return CardWords(node.scene(), i);
        }
    }
    std::string labels;
    AddLabelsSpoken(node, labels);
    // A button without label text falls back on its node name, so that it is not left unnamed.
    return labels.empty() ? node.name() : labels;
}

std::string SpokenQuestion(const Scene& scene) {
    if (!OnScreen(scene, scene.Find(paths::kPlay))) {
        return {};
    }
    // Uses the first active layout. Its own flag is enough, as the play panel above has already
    // been found on screen.
    for (int k = 0; k < 4; ++k) {
        const Node* layout = scene.Find(paths::Layout(k));
        if (layout == nullptr || !layout->activeSelf()) {
            continue;
        }
        const Node* numbers = layout->Find("Numbers");
        const Node* operators = layout->Find("Operators");
        std::string words;
        // Each number is followed by the operator of the same index. Three numbers and two
        // operators for 7 − 2 × 3 add "7 minus ", "2 times " and "3", the last having no slot
        // after it.
        for (std::size_t i = 0; numbers != nullptr && i < numbers->childCount(); ++i) {
            words += Spoken(LabelText(numbers->child(i)->Find("Label")));
            const Node* slot = operators != nullptr ? operators->child(i) : nullptr;
            if (slot != nullptr) {
                words += ' ';
                words += Lookup(kOperators, PictureOf(slot->Find("Picture"))).value_or("");
                words += ' ';
            }
        }
        return words;
    }
    return {};
}

int LevelPageInView(const Scene& scene) {
    if (scene.Covered() || !OnScreen(scene, scene.Find(paths::kLevelSelect))) {
        return -1;
    }
    // Picks the page whose centre is nearest the middle of the canvas, so during a slide the
    // result changes about halfway. On a canvas 1000 wide, centres at -300, 700 and 1700 are 800,
    // 200 and 1200 away, giving page 1.
    const float middle = scene.canvas().x * 0.5f;
    int nearest = -1;
    float distance = 0.0f;
    for (int i = 0; i < PageCount(scene); ++i) {
        // paths::Page(i) must name a node for each child that PageCount counts.
        const float away = std::abs(scene.Find(paths::Page(i))->CanvasRect().centre().x - middle);
        // The first page is taken whatever its distance; after that a tie keeps the lower page.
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
    std::string words = std::string(LabelText(card->Find("Name"))) + ", " + details.position +
                        ": " + Spoken(LabelText(card->Find("Hint")));
    if (!details.rule.empty()) {
        words += ". " + details.rule;
    }
    return words;
}

ReaderView AccessibleView(const Scene& scene, const Announcer& announcer) {
    ReaderView view;
    AddButtons(scene, scene.root(), view.items);
    AddTexts(scene, view.items);
    AddLevelKeys(scene, view.items);
    // Reading order: by the middle of each, top to bottom, then left to right.
    std::stable_sort(view.items.begin(), view.items.end(),
                     [](const ReaderItem& a, const ReaderItem& b) {
                         const Vec2 p = a.rect.centre();
                         const Vec2 q = b.rect.centre();
                         return p.y != q.y ? p.y < q.y : p.x < q.x;
                     });
    AddMoreTime(scene, view.items);
    view.screen = Screen(scene, announcer);
    if (const Node* enter = KeyPressTarget(scene, "Enter")) {
        const std::string path = enter->path();
        const bool shown = std::any_of(view.items.begin(), view.items.end(), [&](const auto& item) {
            return item.kind == ReaderItem::Kind::button && item.path == path;
        });
        if (shown) {
            view.focus = path;
        }
    }
    view.announced = announcer.count();
    view.recent.assign(announcer.recent().begin(), announcer.recent().end());
    return view;
}

}  // namespace snapsum
