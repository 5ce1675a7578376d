// Every text, button and icon of the scene stands out from what it is drawn on, by day and by
// night (WCAG 2.1, 1.4.3 and 1.4.11): text at 4.5:1, large text (24 px, or 18.66 px bold, where
// it is drawn smallest: on a phone 360 CSS pixels wide or in the 540 x 960 window) at 3:1,
// buttons, icons, outlines, the countdown bar and the marks' signs at 3:1. Worked out from the
// scene's own colours at each screen and at each moment of an answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "app/content/keys.h"
#include "app/content/node_paths.h"
#include "app/content/pictures.h"
#include "fixtures/contrast.h"
#include "fixtures/game_fixture.h"

namespace snapsum {
namespace {

using fixtures::Ratio;
using fixtures::Show;
using fixtures::The;

// The ad network's own creatives and the badge fading out at launch are not the game's look.
bool IsGamesLook(const Node& node) {
    const std::string path = node.path();
    return !path.starts_with(paths::kBanner) && !path.starts_with(paths::kInterstitial) &&
           !path.starts_with(paths::kStartupOverlay);
}

// CSS pixels a layout unit is drawn at, where texts are drawn smallest: the 1080 units of the
// canvas across a phone 360 CSS pixels wide (the window's 540 x 960 points draw it at a half).
constexpr float kSmallestPixelsPerUnit = std::min(360.0f / 1080.0f, 540.0f / 1080.0f);

// The characters of a line of UTF-8, counting each lead byte.
std::size_t Characters(const std::string& line) {
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }));
}

// A text shrunk to fit its box is smaller than its size: it counts as large only when it fits at
// its size (about half an em a character).
bool IsLarge(const Node& node) {
    const Text& text = *node.text();
    std::size_t widest = 0;
    std::istringstream lines(text.text());
    for (std::string line; std::getline(lines, line);) {
        widest = std::max(widest, Characters(line));
    }
    const bool fits = static_cast<float>(widest) * text.fontSize * 0.55f <= node.rect.size.x;
    const float pixels = text.fontSize * kSmallestPixelsPerUnit;
    return fits && (pixels >= 24.0f || (text.bold && pixels >= 18.66f));
}

class ContrastTest : public fixtures::GameTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        SessionOptions options;
        options.draws = Draws();
        Launch(options);
        if (GetParam()) {
            runner().Tap(std::string(paths::kModeButton));
        }
    }

    // 3 + 4 (right on 2), 1 + 2 + 3 (right on 0), then a five-number question.
    static std::vector<std::int32_t> Draws() {
        return fixtures::Joined({fixtures::SumDraws({3, 4}, 2),
                                 fixtures::SumDraws({1, 2, 3}, 0),
                                 {5, 9, 9, 9, 9, 9, 0, 1, 0, 0, 3, 0, 1, 2}});
    }

    // The colour under `point` of what is drawn before `node`: the topmost opaque image.
    Colour Behind(const Node& node, Vec2 point) {
        Colour found = At(std::string(paths::kBackground)).image()->colour();
        for (const Node* other : ActiveSubtree(scene().root())) {
            if (other == &node) {
                break;
            }
            const Image* image = other->image();
            if (image != nullptr && image->colour().a >= 1.0f && other->Alpha() >= 1.0f &&
                other->activeInHierarchy() && other->CanvasRect().Contains(point)) {
                found = image->colour();
            }
        }
        return found;
    }

    void Need(std::vector<std::string>& faults, const Node& node, const char* what, Colour fg,
              Colour bg, double needed) {
        if (Ratio(fg, bg) + 1e-9 < needed) {
            std::ostringstream line;
            line << node.path() << ": " << what << " " << Show(fg) << " on " << Show(bg) << " is "
                 << std::setprecision(3) << Ratio(fg, bg) << ":1, needs " << needed << ":1";
            faults.push_back(line.str());
        }
    }

    // Every shown node at rest, checked against what it is drawn on.
    std::vector<std::string> Faults() {
        std::vector<std::string> faults;
        for (Node* node : ActiveSubtree(scene().root())) {
            if (!node->activeInHierarchy() || !IsGamesLook(*node) || node->Alpha() < 1.0f) {
                continue;
            }
            const Vec2 centre = node->CanvasRect().centre();
            const Colour under = Behind(*node, centre);
            if (const Text* text = node->text(); text != nullptr && !text->text().empty()) {
                Need(faults, *node, "text", text->colour, under, IsLarge(*node) ? 3.0 : 4.5);
            }
            if (const Image* image = node->image()) {
                const bool filled = image->colour().a >= 1.0f;
                if (image->outline.a > 0.0f) {
                    Need(faults, *node, "outline", image->outline, under, 3.0);
                } else if (node->button() != nullptr && filled) {
                    Need(faults, *node, "button", image->colour(), under, 3.0);
                }
                if (!image->picture().empty()) {
                    const Colour fill = filled ? image->colour() : under;
                    Need(faults, *node, "icon", PictureInk(image->colour()), fill, 3.0);
                }
            }
            if (const Slider* slider = node->slider()) {
                Need(faults, *node, "bar", slider->fill, slider->track, 3.0);
            }
        }
        return faults;
    }

    void ExpectReadable(const std::string& moment) {
        for (const std::string& fault : Faults()) {
            ADD_FAILURE() << (GetParam() ? "night, " : "day, ") << moment << ": " << fault;
        }
    }
};

TEST_P(ContrastTest, EveryScreenAndEveryMomentOfAnAnswerReads) {
    runner().Wait(1.0);
    ExpectReadable("start screen");
    runner().Tap(std::string(paths::kStartButton));
    runner().Wait(0.3);
    ExpectReadable("level select");  // the strip's three pages, in view or not
    runner().Tap(paths::LevelButton(2));
    runner().Wait(0.6);
    ShowKeyHints(scene());
    ExpectReadable("a question with the keys shown");

    runner().Press(paths::Answer(2));
    ExpectReadable("an answer button held");
    runner().Release(paths::Answer(2));
    ASSERT_TRUE(Shown(paths::AnswerMark(2))) << "the check is there to be read";
    ExpectReadable("a right answer marked");
    runner().Wait(0.65);
    runner().Wait(3.6);
    ASSERT_TRUE(The<TimeCountScript>().m_canCountTime);
    ExpectReadable("the countdown's last second and a half");
    runner().Wait(1.5);
    ExpectReadable("the time ran out");
    runner().Wait(0.6);
    ASSERT_TRUE(Shown(std::string(paths::kEnd)));
    ExpectReadable("the end screen with a new best");

    runner().Tap(std::string(paths::kPlayAgainButton));
    runner().Wait(0.3);
    const int right = std::stoi(Right());
    const int wrong = std::stoi(Wrong());
    TapWrong();
    ASSERT_TRUE(Shown(paths::AnswerMark(right)) && Shown(paths::AnswerMark(wrong)));
    ExpectReadable("a wrong answer marked");
}

INSTANTIATE_TEST_SUITE_P(Looks, ContrastTest, ::testing::Values(false, true),
                         [](const auto& look) { return look.param ? "Night" : "Day"; });

}  // namespace
}  // namespace snapsum
