// Whole games through the real program: `snapsum script -` reading its commands from standard
// input and writing JSON lines.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "play/game_fixture.h"

namespace snapsum {
namespace {

using Json = nlohmann::json;

// The status stays -1 unless the program ran and exited by itself, so a run that never happened
// can't pass for a clean exit of 0.
struct Outcome {
    int status = -1;
    std::vector<Json> lines;  // standard output, one JSON value a line
    std::vector<std::string> errors;
};

// A file that can't be opened gives no lines, the same as an empty one.
std::vector<std::string> Lines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class ScriptedGameTest : public ::testing::Test {
protected:
    // Runs the program on `script`, replaying the draws of two questions: 3 + 4 with the right
    // answer on button 2, then 1 + 2 + 3. No ad ever fills, so none covers the game.
    Outcome Script(const std::string& script) {
        const char* binary = std::getenv("SNAPSUM_BINARY");
        if (binary == nullptr) {
            // ASSERT_* returns no value, so it can't be used in a function that returns an
            // Outcome; the failure is recorded and the default Outcome returned.
            ADD_FAILURE() << "SNAPSUM_BINARY is not set";
            return {};
        }
        const auto& dir = temp.Path();
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before the shell opens it.
        std::ofstream(dir / "script.txt") << script;
        std::ofstream draws(dir / "draws.txt");
        // The first question gives 2 3 4 0 2 0 1 2: operand count, operands, one operator, right
        // button, wrong answers. The second gives 3 1 2 3 0 0 0 0 1 2.
        for (const std::int32_t draw :
             fixtures::Joined({fixtures::SumDraws({3, 4}, 2), fixtures::SumDraws({1, 2, 3}, 0)})) {
            draws << draw << ' ';
        }
        // This stream lives until the function returns; without the close, the program could read
        // a file whose draws are still buffered.
        draws.close();
        const auto quoted = [](const std::filesystem::path& path) {
            return "'" + path.string() + "'";
        };
        const std::string command = quoted(binary) + " script - --ad-fill never --draws " +
                                    quoted(dir / "draws.txt") + " <" + quoted(dir / "script.txt") +
                                    " >" + quoted(dir / "out.txt") + " 2>" +
                                    quoted(dir / "err.txt");
        const int status = std::system(command.c_str());
        Outcome run;
        // std::system returns a wait status, not the exit code, so it has to be unpacked; death by
        // a signal becomes -1.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        for (const std::string& line : Lines(dir / "out.txt")) {
            // A line that isn't JSON throws here, which fails the test.
            run.lines.push_back(Json::parse(line));
        }
        run.errors = Lines(dir / "err.txt");
        return run;
    }

    // Runs within one test share these files; each run truncates and rewrites them.
    fixtures::TempDir temp;
};

// Button 2 answers 3 + 4 correctly for the one point; the second question is then left to run out
// of time.
TEST_F(ScriptedGameTest, ATimedOutGameLogsThuaOnceAndEnds) {
    const Outcome run = Script(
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
        const Outcome run = Script(c.script);
        EXPECT_EQ(run.status, 2) << c.script;
        ASSERT_EQ(run.errors.size(), 1u) << c.script;
        EXPECT_NE(run.errors[0].find(c.line), std::string::npos) << run.errors[0];
        EXPECT_TRUE(run.lines.empty()) << c.script;  // the state after it never runs
    }
}

// Unlike Play/Nowhere above, which stops the script with status 2, these nodes exist, so the run
// goes on to its state.
TEST_F(ScriptedGameTest, ATapOnAButtonThatTakesNoPressIsIgnored) {
    // The answer buttons lie on the hidden play screen.
    const Outcome run = Script("tap Play/Answers/0\ntap End/PlayButton\nstate\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, std::vector<std::string>{});
    ASSERT_EQ(run.lines.size(), 1u);
    const Json& state = run.lines[0].at("state");
    EXPECT_EQ(state.at("panels"), Json::array({"Start"}));
    EXPECT_EQ(state.at("score"), 0);
}

}  // namespace
}  // namespace snapsum
