#include "app/reader/accessible.h"

#include <algorithm>
#include <vector>

#include "app/content/keys.h"
#include "app/content/last_seconds.h"
#include "app/content/node_paths.h"
#include "app/reader/announcer.h"
#include "app/reader/spoken.h"
#include "game/play/time_count_script.h"
#include "game/screens/game_mng.h"
#include "game/screens/level_canvas_script.h"
#include "scene/sort_few.h"

namespace snapsum {

namespace {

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
                             ButtonName(node),
                             node.CanvasRect(),
                             scene.TakesPress(node),
                             ButtonDescription(scene, node.path())});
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
    for (int i = 0; i < LevelPageCount(scene); ++i) {
        const std::string rule = paths::PageRule(i);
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
                     page + 1 < LevelPageCount(scene) && !sliding});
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
    if (scene.Covered()) {
        return std::string(paths::kInterstitial);
    }
    for (const std::string_view panel :
         {paths::kStart, paths::kLevelSelect, paths::kPlay, paths::kEnd}) {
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

ReaderView AccessibleView(const Scene& scene, const Announcer& announcer) {
    ReaderView view;
    AddButtons(scene, scene.root(), view.items);
    AddTexts(scene, view.items);
    AddLevelKeys(scene, view.items);
    // Reading order: by the middle of each, top to bottom, then left to right, items level with
    // each other in the order they were added.
    SortFew(view.items.begin(), view.items.end(), [](const ReaderItem& a, const ReaderItem& b) {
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
