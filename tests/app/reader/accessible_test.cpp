// What a screen reader is told of the game: the texts in words, each button's name saying what it
// does and its state, the question as it is said, the view in reading order with what takes a
// press, and each announcement once at its moment of a whole game on the in-memory session.
#include "app/reader/accessible.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/content/keys.h"
#include "app/content/node_paths.h"
#include "app/reader/announcer.h"
#include "app/reader/spoken.h"
#include "fixtures/game_fixture.h"
#include "fixtures/state.h"
#include "game/screens/game_mng.h"

namespace snapsum {
namespace {

using fixtures::The;

struct SpokenCase {
    const char* text;
    const char* spoken;
};

TEST(SpokenTest, SaysTheSignsNegativeNumbersAndLineBreaksInWords) {
    const SpokenCase cases[] = {
        {"7 \xE2\x88\x92 2 \xC3\x97 3 + 1", "7 minus 2 times 3 plus 1"},
        {"9 \xC3\xB7 3 = 3", "9 divided by 3 equals 3"},
        {"-4", "minus 4"},
        {"\xE2\x88\x92"
         "4",
         "minus 4"},
        {"1 \xC3\xB7 1 - 9 = -8", "1 divided by 1 minus 9 equals minus 8"},
        {"two or three numbers\n+  and  \xE2\x88\x92", "two or three numbers, plus and minus"},
        {"up to five numbers\n+  \xE2\x88\x92  \xC3\x97  and  \xC3\xB7",
         "up to five numbers, plus, minus, times and divided by"},
        {"Best Score : 7", "Best Score: 7"},
        {"Ad  \xC2\xB7  your banner here", "Ad, your banner here"},
        {"Ad\n\nA simulated interstitial", "Ad, A simulated interstitial"},
        {"", ""},
    };
    for (const SpokenCase& c : cases) {
        EXPECT_EQ(Spoken(c.text), c.spoken) << c.text;
    }
}

class AccessibleTest : public fixtures::GameTest {
protected:
    std::string Name(const std::string& path) { return ButtonName(At(path)); }
    const Announcer& announcer() { return session->announcer(); }
    // What was announced since the last call, in order.
    std::vector<std::string> Heard() {
        const std::uint64_t fresh = announcer().count() - heard_;
        heard_ = announcer().count();
        const auto& recent = announcer().recent();
        EXPECT_LE(fresh, recent.size()) << "more at once than the announcer keeps";
        std::vector<std::string> heard;
        for (auto it = recent.end() - static_cast<std::ptrdiff_t>(std::min(fresh, recent.size()));
             it != recent.end(); ++it) {
            heard.push_back(it->text);
        }
        return heard;
    }
    ReaderView View() { return AccessibleView(scene(), announcer()); }
    // The view's buttons as "name" or "name (refused)", and its switches as "name (on)" or
    // "name (off)", in reading order.
    std::vector<std::string> Buttons() {
        std::vector<std::string> buttons;
        for (const ReaderItem& item : View().items) {
            if (item.kind == ReaderItem::Kind::button) {
                buttons.push_back(item.text + (item.takesPress ? "" : " (refused)"));
            } else if (item.kind == ReaderItem::Kind::toggle) {
                buttons.push_back(item.text + (item.checked ? " (on)" : " (off)"));
            }
        }
        return buttons;
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const ReaderItem& item : View().items) {
            if (item.kind == ReaderItem::Kind::heading || item.kind == ReaderItem::Kind::text) {
                texts.push_back(item.text);
            }
        }
        return texts;
    }
    const ReaderItem& Item(const std::string& path) {
        view_ = View();
        const auto found = std::find_if(view_.items.begin(), view_.items.end(),
                                        [&](const ReaderItem& item) { return item.path == path; });
        EXPECT_NE(found, view_.items.end()) << path;
        return found != view_.items.end() ? *found : none_;
    }
    void ToLevelSelect() {
        runner().Tap(std::string(paths::kStartButton));
        runner().Wait(fixtures::kPanelExitSeconds + HeadlessRunner::kDefaultDt);
    }
    // Through the level select to the first question of an easy game.
    void ToPlay() {
        ToLevelSelect();
        runner().Tap(paths::LevelButton(0));
        runner().Wait(fixtures::kPanelExitSeconds + HeadlessRunner::kDefaultDt);
    }
    void SwipeToNextPage() {
        runner().Touch(kSwipeAt, -300.0f);
        runner().Wait(0.6);
    }

private:
    std::uint64_t heard_ = 0;
    ReaderView view_;
    ReaderItem none_;
};

TEST_F(AccessibleTest, EveryButtonIsNamedAndTheTogglesSayTheirState) {
    Launch();
    const std::vector<std::pair<std::string, std::string>> names = {
        {std::string(paths::kStartButton), "Play"},
        {std::string(paths::kModeButton), "Day mode"},
        {std::string(paths::kSoundButton), "Sound on"},
        {std::string(paths::kRateButton), "Rate the game"},
        {std::string(paths::kBestScoreButton), "Best Score: 0"},
        {paths::LevelButton(0), "Easy: two or three numbers, plus and minus"},
        {paths::LevelButton(1), "Medium: up to four numbers, plus, minus and times"},
        {paths::LevelButton(2), "Hard: up to five numbers, plus, minus, times and divided by"},
        {std::string(paths::kBackButton), "Back"},
        {paths::Answer(0), "Answer 1"},
        {std::string(paths::kHomeButton), "Home"},
        {std::string(paths::kPlayAgainButton), "Play again"},
    };
    for (const auto& [path, name] : names) {
        EXPECT_EQ(Name(path), name) << path;
    }
    runner().Tap(std::string(paths::kModeButton));
    runner().Tap(std::string(paths::kSoundButton));
    EXPECT_EQ(Name(std::string(paths::kModeButton)), "Night mode");
    EXPECT_EQ(Name(std::string(paths::kSoundButton)), "Sound off");

    // The state names every button of the scene, and nothing else.
    const nlohmann::ordered_json state = StateJson(*session);
    for (const auto& node : state["nodes"]) {
        EXPECT_EQ(node.contains("name"), node.contains("held")) << node["path"];
        if (node.contains("name")) {
            EXPECT_NE(node["name"], "") << node["path"];
        }
    }
}

struct QuestionCase {
    Level level;
    std::vector<std::int32_t> draws;
    const char* spoken;
    std::vector<std::string> answers;
};

TEST_F(AccessibleTest, TheQuestionAndItsAnswersAreSaidInWords) {
    const QuestionCase cases[] = {
        // 3 + 4, the right answer on button 2.
        {Level::medium,
         fixtures::SumDraws({3, 4}, 2),
         "3 plus 4",
         {"Answer 1: 0", "Answer 2: 1", "Answer 3: 7", "Answer 4: 2"}},
        // 7, 3, 8 with ×, −: 4 × 2 − 8, the right answer 0 on button 1.
        {Level::medium,
         {3, 7, 3, 8, 2, 1, 4, 2, 1, 1, 2, 3},
         "4 times 2 minus 8",
         {"Answer 1: 1", "Answer 2: 0", "Answer 3: 2", "Answer 4: 3"}},
        // 9, 5, 3, 9 with ÷, ÷, −: 1 ÷ 1 ÷ 1 − 9, the right answer −8 on button 0.
        {Level::hard,
         {4, 9, 5, 3, 9, 3, 3, 1, 1, 1, 0, 0, 1, 2},
         "1 divided by 1 divided by 1 minus 9",
         {"Answer 1: minus 8", "Answer 2: 0", "Answer 3: 1", "Answer 4: 2"}},
    };
    for (const QuestionCase& c : cases) {
        Launch(Replaying(c.draws));
        The<GameMng>().m_levelNow = c.level;
        StartGame();
        runner().Frame();
        EXPECT_EQ(SpokenQuestion(scene()), c.spoken);
        EXPECT_EQ(announcer().last(), c.spoken) << "said as its answers come in";
        EXPECT_EQ(announcer().count(), 1u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Name(paths::Answer(i)), c.answers[static_cast<std::size_t>(i)]) << c.spoken;
        }
    }
}

// Each moment once: the question as its answers come in, the answer's outcome as the feedback
// marks it, the end of the game with its score and best, and never again on the frames after.
TEST_F(AccessibleTest, AWholeGameIsAnnouncedOnceAtEachMoment) {
    // 3 + 4 (right on 2), 1 + 2 + 3 (right on 0), then in the next game 4 + 5 (right on 1).
    Launch(
        Replaying(fixtures::Joined({fixtures::SumDraws({3, 4}, 2), fixtures::SumDraws({1, 2, 3}, 0),
                                    fixtures::SumDraws({4, 5}, 1)})));
    EXPECT_EQ(announcer().last(), "") << "nothing before the first frame";
    runner().Wait(1.0);
    EXPECT_EQ(Heard(), std::vector<std::string>{}) << "the start screen has nothing to announce";

    StartGame();
    runner().Frame();
    EXPECT_EQ(Heard(), std::vector<std::string>{"3 plus 4"});
    runner().Wait(0.25);
    TapRight();
    EXPECT_EQ(Heard(), std::vector<std::string>{"Right"});
    runner().Wait(fixtures::kNextQuestionSeconds);
    EXPECT_EQ(Heard(), std::vector<std::string>{"1 plus 2 plus 3"});
    runner().Wait(5.2);  // the countdown comes to its last seconds and runs out
    EXPECT_EQ(Heard(), (std::vector<std::string>{"3 seconds", "Time is up, it was 6"}));
    runner().Wait(fixtures::kEndSeconds + HeadlessRunner::kDefaultDt);
    EXPECT_EQ(Heard(), std::vector<std::string>{"Game over: score 1, best 1, new best"});
    EXPECT_EQ(StateJson(*session)["announce"], "Game over: score 1, best 1, new best");
    runner().Wait(1.0);
    EXPECT_EQ(Heard(), std::vector<std::string>{}) << "said once";

    runner().Tap(std::string(paths::kPlayAgainButton));
    runner().Wait(0.5);
    EXPECT_EQ(Heard(), std::vector<std::string>{"4 plus 5"});
    TapWrong();
    EXPECT_EQ(Heard(), std::vector<std::string>{"Wrong, it was 9"});
    runner().Wait(fixtures::kEndSeconds + HeadlessRunner::kDefaultDt);
    EXPECT_EQ(Heard(), std::vector<std::string>{"Game over: score 0, best 1"});
}

// A game played with more time ends with the session's best with more time, said so; the state
// prints the assist.
TEST_F(AccessibleTest, AGameWithMoreTimeEndsSaidSo) {
    SessionOptions options;
    options.moreTime = true;
    Launch(options);
    EXPECT_EQ(StateJson(*session)["moreTime"], true);
    ToPlay();
    AnswerRight(2);
    Lose();
    EXPECT_EQ(announcer().last(), "Game over: score 2, best 2, with more time");
    const std::vector<std::string> texts = Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ((std::vector<std::string>(texts.end() - 2, texts.end())),
              (std::vector<std::string>{"Best: 2", "More time"}));
    session->SetMoreTime(false);
    EXPECT_EQ(StateJson(*session)["moreTime"], false);
}

// The end screen asks for no frame once it is up, so the announcement is made in the frame that
// shows it: a window or page that sleeps until input still hears it.
TEST_F(AccessibleTest, TheEndIsAnnouncedInTheFrameThatShowsIt) {
    Launch(Replaying(
        fixtures::Joined({fixtures::SumDraws({3, 4}, 2), fixtures::SumDraws({4, 5}, 1)})));
    runner().Wait(4.5);  // the start-up overlay's time is over
    PlayGameTo(0);
    // The second game over: the end screen's components have started, nothing is left to do.
    runner().Tap(std::string(paths::kPlayAgainButton));
    runner().Wait(0.5);
    TapWrong();
    ASSERT_FALSE(Shown(std::string(paths::kEnd)));
    FramesUntil([this] { return Shown(std::string(paths::kEnd)); });
    ASSERT_TRUE(Shown(std::string(paths::kEnd)));
    EXPECT_EQ(announcer().last(), "Game over: score 0, best 0");
    EXPECT_TRUE(scene().NextFrameDue().never());
}

TEST_F(AccessibleTest, TheLevelPageInViewIsAnnouncedAsItComes) {
    Launch();
    ToLevelSelect();
    EXPECT_EQ(Heard(),
              std::vector<std::string>{"Easy, level 1 of 3: two or three numbers, plus and minus"});
    SwipeToNextPage();
    EXPECT_EQ(Heard(), std::vector<std::string>{
                           "Medium, level 2 of 3: up to four numbers, plus, minus and times"});
    SwipeToNextPage();
    EXPECT_EQ(Heard(), std::vector<std::string>{
                           "Hard, level 3 of 3: up to five numbers, plus, minus, times and divided "
                           "by. Divided by keeps the whole part; divided by 0 gives 0"});
    SwipeToNextPage();
    EXPECT_EQ(Heard(), std::vector<std::string>{}) << "no page after the last";
}

// The buttons a screen reader finds are those the eye sees, top to bottom and left to right,
// refused while the game refuses presses on them; "Previous level" and "Next level" are the
// reader's own.
TEST_F(AccessibleTest, TheViewHoldsWhatIsShownInReadingOrder) {
    Launch();
    // The best score's button does nothing: it is a text to a screen reader.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Snapsum", "Quick sums, quicker fingers",
                                                 "Best Score: 0"}));
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"Play", "More time (off)", "Day mode",
                                                   "Sound on", "Rate the game"}));
    EXPECT_EQ(View().screen, "Start");

    ToLevelSelect();
    EXPECT_EQ(View().screen, "LevelSelect");
    EXPECT_EQ(Buttons(),
              (std::vector<std::string>{"Back", "Easy: two or three numbers, plus and minus",
                                        "Previous level (refused)", "Next level"}));
    SwipeToNextPage();
    SwipeToNextPage();
    EXPECT_EQ(Buttons(), (std::vector<std::string>{
                             "Back", "Hard: up to five numbers, plus, minus, times and divided by",
                             "Previous level", "Next level (refused)"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Choose a level",
                                                 "divided by keeps the whole part; divided by 0 "
                                                 "gives 0"}));

    Launch(Replaying(fixtures::SumDraws({3, 4}, 2)));
    ToPlay();
    EXPECT_EQ(View().screen, "Play 1");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Score: 0", "3 plus 4"}));
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"Answer 1: 0", "Answer 2: 1", "Answer 3: 7",
                                                   "Answer 4: 2"}));
    runner().Wait(0.25);
    TapRight();
    EXPECT_EQ(Buttons(),
              (std::vector<std::string>{"Answer 1: 0 (refused)", "Answer 2: 1 (refused)",
                                        "Answer 3: 7 (refused)", "Answer 4: 2 (refused)"}));
}

// The focus lands where Enter presses on each screen, from the frame the screen comes in: Play,
// the level page in view (on every frame of a slide to the next page), Play again; a question
// and the ad leave it to the first button (the answers, "Close ad").
TEST_F(AccessibleTest, TheFocusGoesWhereEnterPresses) {
    Launch(Replaying(fixtures::SumDraws({3, 4}, 2)));
    EXPECT_EQ(View().focus, paths::kStartButton);

    runner().Tap(std::string(paths::kStartButton));
    FramesUntil([this] { return View().screen == "LevelSelect"; });
    ASSERT_EQ(View().screen, "LevelSelect");
    EXPECT_EQ(View().focus, paths::LevelButton(0));
    runner().Wait(fixtures::kPanelExitSeconds);
    runner().Touch(kSwipeAt, -300.0f);
    for (int frame = 0; frame < 60; ++frame) {
        runner().Frame();
        const ReaderView view = View();
        EXPECT_TRUE(view.focus == paths::LevelButton(0) || view.focus == paths::LevelButton(1))
            << "frame " << frame << ": " << view.focus;
    }
    EXPECT_EQ(View().focus, paths::LevelButton(1));

    runner().Tap(paths::LevelButton(1));
    FramesUntil([this] { return View().screen == "Play 1"; });
    EXPECT_EQ(View().focus, "") << "Enter presses nothing on a question";
    runner().Wait(0.25);
    TapWrong();
    FramesUntil([this] { return View().screen == "End"; }, 200);
    ASSERT_EQ(View().screen, "End");
    EXPECT_EQ(View().focus, paths::kPlayAgainButton);
}

// "Previous level" and "Next level" are a finger's size: 44 CSS pixels or more each way on a
// phone 360 CSS pixels wide, where the canvas is drawn at a third of its size.
TEST_F(AccessibleTest, TheLevelKeysAreAsLargeAsAFingersTarget) {
    Launch();
    ToLevelSelect();
    int found = 0;
    for (const ReaderItem& item : View().items) {
        if (item.text == kPreviousLevel || item.text == kNextLevel) {
            ++found;
            EXPECT_GE(item.rect.size.x, 44.0f * 3.0f) << item.text;
            EXPECT_GE(item.rect.size.y, 44.0f * 3.0f) << item.text;
        }
    }
    EXPECT_EQ(found, 2);
}

TEST_F(AccessibleTest, WhileTheCountdownRunsItsWholeSecondsAreAText) {
    Launch(Replaying(
        fixtures::Joined({fixtures::SumDraws({3, 4}, 2), fixtures::SumDraws({1, 2, 3}, 0)})));
    ToPlay();
    AnswerRight(1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Score: 1", "5 seconds left", "1 plus 2 plus 3"}));
    runner().Wait(4.1);
    EXPECT_EQ(Texts()[1], "1 second left");
}

// Where the focus lands, it says what is announced there: a new question's first answer is
// described by the question, and the level page in view's button by where the page is among the
// pages (and its rule), so the announcements of these two name that button; the others name none
// and are the live region's.
TEST_F(AccessibleTest, TheButtonWhereTheFocusLandsSaysWhatIsAnnounced) {
    Launch(Replaying(fixtures::SumDraws({3, 4}, 2)));
    ToLevelSelect();
    EXPECT_EQ(announcer().recent().back(),
              (Announcement{"Easy, level 1 of 3: two or three numbers, plus and minus",
                            paths::LevelButton(0)}));
    EXPECT_EQ(Item(paths::LevelButton(0)).description, "Level 1 of 3");
    SwipeToNextPage();
    SwipeToNextPage();
    EXPECT_EQ(announcer().recent().back().button, paths::LevelButton(2));
    EXPECT_EQ(Item(paths::LevelButton(2)).description,
              "Level 3 of 3. Divided by keeps the whole part; divided by 0 gives 0");
    EXPECT_EQ(Item(std::string(paths::kBackButton)).description, "");

    runner().Tap(paths::LevelButton(2));
    runner().Wait(fixtures::kPanelExitSeconds + HeadlessRunner::kDefaultDt);
    EXPECT_EQ(announcer().recent().back(), (Announcement{"3 plus 4", paths::Answer(0)}));
    EXPECT_EQ(Item(paths::Answer(0)).description, "3 plus 4");
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(Item(paths::Answer(i)).description, "") << i;
    }
    runner().Wait(0.25);
    TapRight();
    EXPECT_EQ(announcer().recent().back(), (Announcement{"Right", ""}));
}

// The switch of more time comes right after Play, on the start screen alone, where the best score
// is drawn, and shows the session's assist as it is switched.
TEST_F(AccessibleTest, TheSwitchOfMoreTimeComesAfterPlay) {
    Launch();
    const auto toggle = [this] {
        const ReaderView view = View();
        const auto found = std::find_if(view.items.begin(), view.items.end(), [](const auto& item) {
            return item.kind == ReaderItem::Kind::toggle;
        });
        return found != view.items.end() ? std::optional<ReaderItem>(*found) : std::nullopt;
    };
    ASSERT_TRUE(toggle());
    EXPECT_EQ(toggle()->text, "More time");
    EXPECT_FALSE(toggle()->checked);
    EXPECT_EQ(toggle()->rect, At(std::string(paths::kBestScoreButton)).CanvasRect());
    const std::uint64_t revision = scene().revision();
    session->SetMoreTime(true);
    EXPECT_NE(scene().revision(), revision) << "a front end shows the layer again";
    EXPECT_TRUE(toggle()->checked);
    EXPECT_EQ(Buttons()[1], "More time (on)");
    ToLevelSelect();
    EXPECT_FALSE(toggle()) << "on the start screen alone";
}

// A shown interstitial covers the screen: only its own buttons are found, the close one first.
TEST_F(AccessibleTest, UnderAnAdOnlyTheAdIsFound) {
    SessionOptions options;
    options.adNetwork = SessionOptions::AdNetwork{};
    Launch(options);
    FramesUntil([this] { return scene().Covered(); }, 200);
    ASSERT_TRUE(scene().Covered());
    EXPECT_EQ(View().screen, "Interstitial");
    EXPECT_EQ(View().focus, paths::kInterstitialClose);
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"Close ad", "Ad, A simulated interstitial"}));
    EXPECT_EQ(Texts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace snapsum
