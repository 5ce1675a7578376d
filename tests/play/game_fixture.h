// Whole games on the real scene, headless: a session on in-memory services (or a store in a
// directory of its own), with helpers that answer right or wrong, lose, and read nodes by path.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "platform/temp_dir.h"
#include "play/question_and_answer_script.h"
#include "play/score_mng.h"
#include "play/time_count_script.h"
#include "screens/end_canvas_script.h"
#include "screens/game_mng.h"

namespace snapsum::fixtures {

inline constexpr float kNextQuestionSeconds = 0.65f;
inline constexpr float kEndSeconds = 0.5f;
inline constexpr float kPanelExitSeconds = 0.25f;

// The draws of one medium question whose operands are all added: the right answer on button
// `right`, the wrong answers 0, 1 and 2 (so the operands must add up to 3 or more).
inline std::vector<std::int32_t> SumDraws(const std::vector<std::int32_t>& operands,
                                          std::int32_t right) {
    std::vector<std::int32_t> draws{static_cast<std::int32_t>(operands.size())};
    draws.insert(draws.end(), operands.begin(), operands.end());
    draws.insert(draws.end(), operands.size() - 1, 0);  // every operator cong
    draws.push_back(right);
    draws.insert(draws.end(), {0, 1, 2});
    return draws;
}

inline std::vector<std::int32_t> Joined(std::initializer_list<std::vector<std::int32_t>> parts) {
    std::vector<std::int32_t> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The registered instance of T; a test that finds none fails (gtest reports the exception).
template <class T>
T& The() {
    T* instance = T::Instance();
    if (instance == nullptr) {
        throw std::logic_error("no instance registered");
    }
    return *instance;
}

class GameTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(diagnostics.lines, std::vector<std::string>{});
        if (session != nullptr) {
            EXPECT_EQ(session->randomError(), "");
        }
    }

    // A new launch; the old scene, if any, goes first.
    void Launch(const SessionOptions& options = {}) {
        session.reset();
        session = GameSession::Create(options, {audio, urls, log, diagnostics});
    }
    SessionOptions InDataDir() const {
        SessionOptions options;
        options.dataDir = dataDir.Path();
        return options;
    }
    static SessionOptions Replaying(std::vector<std::int32_t> draws) {
        SessionOptions options;
        options.draws = std::move(draws);
        return options;
    }

    Scene& scene() { return session->scene(); }
    HeadlessRunner& runner() { return session->runner(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runner().Frame();
        }
    }
    // Runs frames until `done` holds, at most `limit`; the number of frames run.
    int FramesUntil(const std::function<bool()>& done, int limit = 120) {
        int frames = 0;
        while (!done() && frames < limit) {
            runner().Frame();
            ++frames;
        }
        return frames;
    }

    Node& At(const std::string& path) {
        Node* node = scene().Find(path);
        if (node == nullptr) {
            throw std::logic_error("no node at " + path);
        }
        return *node;
    }
    std::string TextAt(const std::string& path) { return At(path).text()->text(); }
    bool Shown(const std::string& path) { return At(path).activeInHierarchy(); }
    bool On(const std::string& path) { return At(path).animator()->on(); }
    float Bar() { return At("Play/TimeAndScore/Timer").slider()->value(); }
    // Every answer button's "On".
    std::vector<bool> AnswersOn() {
        std::vector<bool> on;
        for (const Node* button : At("Play/Answers").children()) {
            on.push_back(button->animator()->on());
        }
        return on;
    }
    int Logged(const std::string& line) const {
        return static_cast<int>(std::count(log.lines.begin(), log.lines.end(), line));
    }

    void StartGame() { The<GameMng>().PlayGame(); }
    static std::string Right() { return The<QuestionAndAnswerScript>().nowAnswer(); }
    static std::string Wrong() { return std::to_string((std::stoi(Right()) + 1) % 4); }
    void TapAnswer(const std::string& index) { runner().Tap("Play/Answers/" + index); }
    void TapRight() { TapAnswer(Right()); }
    void TapWrong() { TapAnswer(Wrong()); }
    // Right answers, each followed by the wait for the next question.
    void AnswerRight(int count) {
        for (int i = 0; i < count; ++i) {
            TapRight();
            runner().Wait(kNextQuestionSeconds);
        }
    }
    // A wrong answer and the wait until the end screen is up.
    void Lose() {
        TapWrong();
        runner().Wait(kEndSeconds + HeadlessRunner::kDefaultDt);
    }
    // A game of `score` right answers, lost on the next question.
    void PlayGameTo(int score) {
        StartGame();
        AnswerRight(score);
        Lose();
    }

    // Marks the end screen's best-score label, then waits: true when a second game over
    // wrote it again.
    bool GameOverRepeats() {
        At("End/Card/Best").text()->SetText("marked");
        runner().Wait(1.0);
        return TextAt("End/Card/Best") != "marked";
    }

    // Declared before the session, which refers to them until it is gone.
    MemoryAudio audio;
    RecordingUrlOpener urls;
    RecordingLog log;
    RecordingDiagnostics diagnostics;
    TempDir dataDir;
    std::unique_ptr<GameSession> session;
};

}  // namespace snapsum::fixtures
