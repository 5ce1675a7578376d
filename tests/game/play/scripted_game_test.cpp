// Whole games through the real program: `snapsum script -` reading its commands from standard
// input and writing JSON lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fixtures/game_fixture.h"
#include "fixtures/script_run.h"

namespace snapsum {
namespace {

using Json = nlohmann::json;

class ScriptedGameTest : public ::testing::Test {
protected:
    // Runs the program on `script`, replaying the draws of two questions: 3 + 4 with the right
    // answer on button 2, then 1 + 2 + 3. No ad ever fills, so none covers the game.
    fixtures::ScriptRun Script(const std::string& script) {
        const auto draws = fixtures::WriteDrawsFile(
            temp,
            fixtures::Joined({fixtures::SumDraws({3, 4}, 2), fixtures::SumDraws({1, 2, 3}, 0)}));
        return fixtures::RunScript(temp, "--ad-fill never --draws " + fixtures::Quoted(draws),
                                   script);
    }

    fixtures::TempDir temp;
};

TEST_F(ScriptedGameTest, ATimedOutGameLogsThuaOnceAndEnds) {
    const fixtures::ScriptRun run = Script(
        "call PlayGame\n"
        "tap Play/Answers/2\n"
        "wait 0.65\n"
        "# no answer to the second question\n"
        "wait 7\n"
        "state\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, std::vector<std::string>{});
    EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), Json{{"log", "thua"}}), 1);
    ASSERT_FALSE(run.lines.empty());
    const Json& state = run.lines.back().at("state");
    EXPECT_EQ(state.at("panels"), Json::array({"Start", "End"}));  // PlayGame hides no screen
    EXPECT_EQ(state.at("score"), 1);
    EXPECT_EQ(state.at("lose"), true);
}

TEST_F(ScriptedGameTest, AFaultyLineStopsTheScriptWithOneLineNamingIt) {
    struct Case {
        const char* script;
        const char* line;
    };
    for (const Case c : {Case{"frame\nfly away\nstate\n", "line 2"},
                         Case{"# tap nothing\ntap Play/Nowhere\nstate\n", "line 2"},
                         Case{"wait soon\n", "line 1"}}) {
        const fixtures::ScriptRun run = Script(c.script);
        EXPECT_EQ(run.status, 2) << c.script;
        ASSERT_EQ(run.errors.size(), 1u) << c.script;
        EXPECT_NE(run.errors[0].find(c.line), std::string::npos) << run.errors[0];
        EXPECT_TRUE(run.lines.empty()) << c.script;  // the state after it never runs
    }
}

// The window's end-to-end test waits on this before it clicks an answer.
TEST_F(ScriptedGameTest, AnAnswerButtonIsAnimatingUntilItHasPoppedIn) {
    const fixtures::ScriptRun run = Script("call PlayGame\nframe\nstate\nwait 0.2\nstate\n");
    ASSERT_EQ(run.status, 0) << (run.errors.empty() ? "" : run.errors[0]);
    std::vector<Json> animating;
    for (const Json& line : run.lines) {
        for (const Json& node : line.value("state", Json::object()).value("nodes", Json::array())) {
            if (node.at("path") == "Play/Answers/2") {
                animating.push_back({node.at("on"), node.at("animating")});
            }
        }
    }
    EXPECT_EQ(animating, (std::vector<Json>{{true, true}, {true, false}}));
}

TEST_F(ScriptedGameTest, ATapOnAButtonThatTakesNoPressIsIgnored) {
    // The answer buttons lie on the hidden play screen.
    const fixtures::ScriptRun run = Script("tap Play/Answers/0\ntap End/PlayButton\nstate\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, std::vector<std::string>{});
    ASSERT_EQ(run.lines.size(), 1u);
    const Json& state = run.lines[0].at("state");
    EXPECT_EQ(state.at("panels"), Json::array({"Start"}));
    EXPECT_EQ(state.at("score"), 0);
}

}  // namespace
}  // namespace snapsum
