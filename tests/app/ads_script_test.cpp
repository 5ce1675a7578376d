// One game with its ads through the real program: `snapsum script -` from launch to game over,
// with the interstitial of the game over shown and closed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fixtures/game_fixture.h"
#include "fixtures/script_run.h"

namespace snapsum {
namespace {

using Json = nlohmann::json;

// Whether the node at `path` is active in the state's node list; false when it is not there.
bool Active(const Json& state, const std::string& path) {
    for (const Json& node : state.at("nodes")) {
        if (node.at("path") == path) {
            return node.at("active").get<bool>();
        }
    }
    // A missing node counts as inactive, so an EXPECT_FALSE on this helper passes both for a node
    // that is switched off and for one that has left the scene.
    return false;
}

// The script prints a state at four moments, and the checks below read them in that order. The log
// lines are collected apart from the states, so the order of events is checked across the whole
// run.
TEST(AdsScript, AGameLostAfterTheStartUpWindowShowsTheInterstitialAndReloadsWhenItCloses) {
    fixtures::TempDir dir;
    const auto draws = fixtures::WriteDrawsFile(dir, fixtures::SumDraws({3, 4}, 2));
    // The latency of 5 s is fitted to the waits: at 4.5 s the first loads are still open, and 4.5
    // + 0.3 + 0.3 = 5.1 s brings their answers in before the second state. Changing a wait or the
    // latency can move an answer to the other side of a state.
    const fixtures::ScriptRun run =
        fixtures::RunScript(dir, "--ad-latency 5 --draws " + fixtures::Quoted(draws),
                            "# The start-up window passes with the first ads still loading.\n"
                            "wait 4.5\n"
                            "state\n"
                            "tap Start/StartButton\n"
                            "wait 0.3\n"
                            "tap LevelSelect/Strip/Page0/Card/Button\n"
                            "wait 0.3\n"
                            "state\n"
                            "# 3 + 4 is on button 2: button 0 loses the game.\n"
                            "tap Play/Answers/0\n"
                            "wait 0.6\n"
                            "state\n"
                            "tap Interstitial/Close\n"
                            "frame\n"
                            "state\n");
    ASSERT_EQ(run.status, 0) << (run.errors.empty() ? "" : run.errors[0]);
    EXPECT_EQ(run.errors, std::vector<std::string>{});

    std::vector<std::string> logged;
    std::vector<Json> states;
    for (const Json& line : run.lines) {
        if (line.contains("log")) {
            logged.push_back(line.at("log").get<std::string>());
        } else {
            // Any line without a log entry must hold a state: at() throws on a missing key, so an
            // unexpected kind of output fails the test.
            states.push_back(line.at("state"));
        }
    }
    // The comparison is exact, so a repeated event fails it too. The load made on closing adds no
    // second loaded line, because the script ends well before another 5 s have passed.
    EXPECT_EQ(logged, (std::vector<std::string>{"HandleAdLoaded event received",
                                                "HandleInterstitialLoaded event received",
                                                "HandleInterstitialOpened event received",
                                                "HandleInterstitialClosed event received"}));
    // An ASSERT, because the indexes 0 to 3 below are valid only with one entry for each state
    // command.
    ASSERT_EQ(states.size(), 4u);

    const Json& window = states[0];
    EXPECT_FALSE(Active(window, "StartupOverlay"));
    EXPECT_EQ(window.at("ads").at("interstitial"), "loading");
    EXPECT_EQ(window.at("ads").at("count"), 0);
    EXPECT_EQ(window.at("ads").at("requests"), 2);

    const Json& playing = states[1];
    EXPECT_EQ(playing.at("panels"), Json::array({"Play"}));
    EXPECT_EQ(playing.at("ads").at("banner"), "loaded");
    EXPECT_EQ(playing.at("ads").at("bannerShown"), true);
    EXPECT_EQ(playing.at("ads").at("interstitial"), "loaded");
    EXPECT_EQ(playing.at("ads").at("count"), 0);

    const Json& over = states[2];
    EXPECT_EQ(over.at("panels"), Json::array({"End"}));
    EXPECT_EQ(over.at("lose"), true);
    EXPECT_EQ(over.at("ads").at("interstitial"), "shown");
    // The exact 10.0 holds only while no frame has taken time off the value; after the close it
    // must be slightly lower.
    EXPECT_EQ(over.at("ads").at("m_timeShowInter"), 10.0);
    EXPECT_TRUE(Active(over, "Interstitial"));

    const Json& closed = states[3];
    EXPECT_FALSE(Active(closed, "Interstitial"));
    EXPECT_EQ(closed.at("ads").at("interstitial"), "loading");
    // The two loads from launch plus the one made on closing.
    EXPECT_EQ(closed.at("ads").at("requests"), 3);
    const double coolDown = closed.at("ads").at("m_timeShowInter").get<double>();
    EXPECT_LT(coolDown, 10.0);  // counting down again
    EXPECT_GT(coolDown, 9.9);
    // Objects compare by their keys and values whatever the key order, but the arrays must match
    // in order as well.
    EXPECT_EQ(closed.at("ads").at("lastRequest"),
              Json::parse(R"({"testDevices":["3.17.0","0123456789ABCDEF0123456789ABCDEF"],
                              "keywords":["game"],"gender":"male","birthday":"1985-01-01",
                              "tagForChildDirectedTreatment":false,
                              "extras":{"color_bg":"9B30FF"}})"));
}

}  // namespace
}  // namespace snapsum
