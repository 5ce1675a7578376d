#include "game/screens/level_canvas_script.h"

#include <memory>

#include "game/screens/game_mng.h"
#include "game/screens/ui_mng.h"
#include "scene/scene.h"

namespace snapsum {

namespace {

void SetOn(Node& node, bool on) {
    if (Animator* animator = node.animator()) {
        animator->SetBool(Animator::kOn, on);
    }
}

}  // namespace

// Each frame closes the share i of what is left of the gap (i from before this frame's
// increase); once i reaches 0.5 the strip jumps onto its target. Stopped early (the panel was
// hidden, or the back path), it lands on its target at once, so the flag never stays set. The
// strip says it is moving between two resting places for as long as it does: calm motion draws
// that as a cross-fade of the two pages.
class LevelCanvasScript::Slide final : public Routine {
public:
    Slide(LevelCanvasScript& screen, float time, Vec2 target)
        : screen_(screen), time_(time), anchorposNew_(target) {}

    bool Begin() override {
        screen_.m_isChangeLevel = true;
        i_ = 0.0f;
        screen_.m_rectGroupType->SetMove(
            Node::Move{screen_.m_rectGroupType->rect.position, anchorposNew_});
        return true;
    }

    bool Resume(float dt) override {
        Vec2& position = screen_.m_rectGroupType->rect.position;
        position = position + (anchorposNew_ - position) * i_;
        i_ += dt / time_;
        if (i_ < 0.5f) {
            screen_.scene().MarkChanged();
            return true;
        }
        Land();
        return false;
    }

    void OnStopped() override { Land(); }

private:
    void Land() {
        screen_.m_rectGroupType->rect.position = anchorposNew_;
        screen_.m_rectGroupType->SetMove(std::nullopt);
        screen_.m_isChangeLevel = false;
        screen_.scene().MarkChanged();
    }

    LevelCanvasScript& screen_;
    float time_;
    Vec2 anchorposNew_;
    float i_ = 0.0f;
};

LevelCanvasScript::LevelCanvasScript(Node& strip, Node& indicators)
    : m_rectGroupType(&strip), m_rectGroupSelect(&indicators) {
    Publish("EventWhenChooseLevelPlay", [this] { EventWhenChooseLevelPlay(); });
}

RoutineHandle LevelCanvasScript::ChangeRectTransform(float time, Vec2 anchorposNew) {
    return StartRoutine(std::make_unique<Slide>(*this, time, anchorposNew));
}

void LevelCanvasScript::FixedUpdate(float /*dt*/) {
    for (const Touch& touch : scene().touches()) {
        if (touch.phase != TouchPhase::moved) {
            continue;
        }
        const float x = touch.position.x;
        const float dx = touch.delta.x;
        // Where the finger was before this movement, not how far it moved.
        if (!(x - dx > kSwipeFromX)) {
            continue;
        }
        if (dx > 0.0f && nowLevel >= 1 && !m_isChangeLevel) {
            Step(-1);
        } else if (dx < 0.0f && nowLevel <= 1 && !m_isChangeLevel) {
            Step(+1);
        }
    }
}

void LevelCanvasScript::Step(int by) {
    Node* was = m_rectGroupSelect->child(static_cast<std::size_t>(nowLevel));
    if (was != nullptr && was->image() != nullptr) {
        was->image()->SetColour(kOther);
    }
    nowLevel += by;
    Node* now = m_rectGroupSelect->child(static_cast<std::size_t>(nowLevel));
    if (now != nullptr && now->image() != nullptr) {
        now->image()->SetColour(kInView);
    }
    const Vec2 at = m_rectGroupType->rect.position;
    ChangeRectTransform(1.0f, {at.x - static_cast<float>(by) * kPageWidth, at.y});
}

void LevelCanvasScript::PaintIndicators() {
    const std::vector<Node*> dots = m_rectGroupSelect->children();
    for (std::size_t i = 0; i < dots.size(); ++i) {
        if (dots[i]->image() != nullptr) {
            dots[i]->image()->SetColour(static_cast<int>(i) == nowLevel ? kInView : kOther);
        }
    }
}

void LevelCanvasScript::Click_Button_PlayLevel(int level) {
    m_isBack = false;
    SetOn(node(), false);
    GameMng* game = GameMng::Instance();
    if (game == nullptr) {
        return;
    }
    switch (level) {
        case 3:
            game->m_levelNow = Level::hard;
            break;
        case 2:
            game->m_levelNow = Level::medium;
            break;
        case 1:
            game->m_levelNow = Level::easy;
            break;
        default:
            break;  // the game starts at the level chosen before
    }
}

void LevelCanvasScript::Click_Button_Back() {
    m_isBack = true;
    SetOn(node(), false);
}

void LevelCanvasScript::EventWhenChooseLevelPlay() {
    if (m_isBack) {
        // A running slide lands first, so the back position wins; what is seen, nowLevel and
        // the indicators then agree on page 0.
        StopRoutines();
        m_rectGroupType->rect.position.x = kFirstPageX;
        nowLevel = 0;
        PaintIndicators();
        scene().MarkChanged();
        if (UIMng* ui = UIMng::Instance(); ui != nullptr && ui->m_Canvas_Start != nullptr) {
            ui->m_Canvas_Start->SetActive(true);
        }
    } else if (GameMng* game = GameMng::Instance()) {
        game->PlayGame();
    }
    node().SetActive(false);
    SetOn(node(), true);
}

}  // namespace snapsum
