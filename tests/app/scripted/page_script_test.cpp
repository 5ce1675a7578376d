// The web page's script runner plays as `snapsum script` does: the recorded scripts print their
// recordings byte for byte through it, and flags it cannot take are one line and status 2; with
// --reduced-motion they print the same but the drawn nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/scripted/page_script.h"
#include "app/scripted/session_flags.h"

namespace snapsum {
namespace {

const std::string kScripts = std::string(SNAPSUM_SOURCE_DIR) + "/tests/scripts/";

// Opened as binary so that no line ending is translated before the byte for byte comparison. A
// file that cannot be opened gives an empty string and no error, which is why the tests assert
// that what they read is not empty.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The flags of a recorded script's first line, with --draws FILE given as the draws themselves.
std::string PageArgs(const std::string& script) {
    const std::string header = script.substr(0, script.find('\n'));
    // The fixed start of the header is cut off by its length of 19 characters and is not compared:
    // "# snapsum script - --seed 5" leaves "--seed 5". A first line shorter than that makes substr
    // throw.
    std::istringstream words(header.substr(std::string("# snapsum script - ").size()));
    std::string args;
    for (std::string word; words >> word;) {
        // The condition itself reads the next word, so inside the branch `word` is the file's
        // name, relative to the scripts' directory. The file's text can go in unquoted, line
        // breaks included, since --draws-text takes every word up to the next flag.
        if (word == "--draws" && words >> word) {
            args += " --draws-text " + ReadFile(kScripts + word);
        } else {
            args += " " + word;
        }
    }
    return args;
}

TEST(PageScriptTest, RecordedScriptsPrintTheirRecordings) {
    for (const std::string name :
         {"ads_fail", "ads_fill", "draws_replay", "long_waits", "swipes_levels"}) {
        const std::string script = ReadFile(kScripts + name + ".txt");
        const std::string recorded = ReadFile(kScripts + name + ".out");
        // Without this a missing script or recording would be taken for an empty one.
        ASSERT_FALSE(script.empty() || recorded.empty()) << name;
        const ScriptRun run = RunPageScript(script, PageArgs(script));
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        EXPECT_EQ(run.err, "") << name;
        // Compared inside EXPECT_TRUE so that a mismatch reports the two sizes; EXPECT_EQ would
        // print both outputs whole.
        EXPECT_TRUE(run.out == recorded) << name << " prints " << run.out.size()
                                         << " bytes, not the " << recorded.size() << " recorded";
    }
}

TEST(PageScriptTest, FlagsItCannotTakeAreOneLineAndStatusTwo) {
    struct Case {
        std::string args;
        std::string err;
    };
    // The messages are matched whole, with their line break. In "--seed --ad-fill never" the next
    // flag is not swallowed as the seed's value, while "--seed=-1" does hand over -1, which is
    // then refused for its range.
    const Case cases[] = {
        {"--data-dir /tmp",
         "snapsum: '--data-dir' is not a flag of the page's scripts (--seed, --max-dt, "
         "--ad-latency, --ad-fill, --draws-text, --reduced-motion, --more-time)\n"},
        {"--seed", "snapsum: --seed needs a value\n"},
        {"--seed --ad-fill never", "snapsum: --seed needs a value\n"},
        {"--seed 1 --seed=2", "snapsum: --seed is given twice\n"},
        {"--seed 1 --draws-text 1 2", "snapsum: --draws-text cannot be given with --seed\n"},
        {"--draws-text 1 x", "snapsum: --draws-text: token 2 'x' on line 1 is not an integer\n"},
        {"--seed=-1", "snapsum: --seed '-1' is not a whole number from 0 to 2^64-1\n"},
        {"--max-dt 0", "snapsum: --max-dt '0' is not a number of seconds above 0 and at most 10\n"},
        {"--reduced-motion=1", "snapsum: --reduced-motion takes no value\n"},
        {"--more-time=yes", "snapsum: --more-time takes no value\n"},
        {"--ad-fill 2",
         "snapsum: --ad-fill '2' is not always, never or a probability from 0 to 1\n"},
        {"seed 1",
         "snapsum: 'seed' is not a flag of the page's scripts (--seed, --max-dt, "
         "--ad-latency, --ad-fill, --draws-text, --reduced-motion, --more-time)\n"},
    };
    for (const Case& c : cases) {
        // This script would print a state if it ran, so the empty output below shows that the
        // flags are refused before any command is played.
        const ScriptRun run = RunPageScript("call PlayGame\nstate\n", c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_EQ(run.err, c.err) << c.args;
        EXPECT_EQ(run.out, "") << c.args;
    }
}

TEST(PageScriptTest, DrawsTextTakesEveryWordUpToTheNextFlag) {
    SessionFlags flags;
    // The line break parts words as a space does, and -4 is a draw and not a flag, as it has a
    // single dash. The words come out joined by single spaces.
    ASSERT_EQ(ReadPageFlags("--draws-text=2 3\n-4 --ad-fill never", flags), "");
    EXPECT_EQ(flags.drawsText, "2 3 -4");
    EXPECT_EQ(flags.adFill, "never");
    // No words at all is a valid list of draws, unlike --seed, which needs its value.
    const ScriptRun run = RunPageScript("frame\n", "--draws-text");
    EXPECT_EQ(run.status, 0) << run.err;
}

// The page's address gives ?more-time as "--more-time" with nothing after it.
TEST(PageScriptTest, TheSwitchesAreTheirNamesAlone) {
    SessionFlags flags;
    // The two spaces after --more-time stand for an empty value, and neither switch takes the word
    // that follows it.
    ASSERT_EQ(ReadPageFlags("--seed 3 --more-time  --reduced-motion", flags), "");
    EXPECT_TRUE(flags.moreTime);
    EXPECT_TRUE(flags.reducedMotion);
    EXPECT_EQ(flags.seed, "3");
    const ScriptRun run = RunPageScript("state\n", "--more-time");
    ASSERT_EQ(run.status, 0) << run.err;
    // Looks in the printed state, so the flag is seen to reach the session and not only the
    // parser.
    EXPECT_NE(run.out.find("\"moreTime\":true"), std::string::npos);
}

// Each line of the output, with or without its states' nodes.
std::vector<nlohmann::ordered_json> Lines(const std::string& out, bool withNodes) {
    std::vector<nlohmann::ordered_json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // A line that is not JSON makes parse throw, which fails the test.
        nlohmann::ordered_json json = nlohmann::ordered_json::parse(line);
        // Lines without a state are kept as they are. Indexing one would add a null "state", and
        // erasing a key from null throws.
        if (!withNodes && json.contains("state")) {
            json["state"].erase("nodes");
        }
        lines.push_back(std::move(json));
    }
    return lines;
}

// Reduced motion changes what is drawn and nothing else: every recorded script played with and
// without --reduced-motion prints the same lines once the nodes (their drawn rectangles) are left
// out of the states, and not the same with them.
class ReducedMotionTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ReducedMotionTest, PrintsTheSameButTheNodes) {
    const std::string script = ReadFile(kScripts + GetParam() + ".txt");
    ASSERT_FALSE(script.empty());
    const ScriptRun moving = RunPageScript(script, PageArgs(script));
    // PageArgs puts a space before each word and none at the end, so the added flag brings its
    // own.
    const ScriptRun calm = RunPageScript(script, PageArgs(script) + " --reduced-motion");
    ASSERT_EQ(moving.status, 0) << moving.err;
    ASSERT_EQ(calm.status, 0) << calm.err;
    EXPECT_EQ(calm.err, moving.err);
    const auto movingLines = Lines(moving.out, false);
    const auto calmLines = Lines(calm.out, false);
    // Asserted before the loop, which indexes both lists by the length of one.
    ASSERT_EQ(calmLines.size(), movingLines.size());
    for (std::size_t i = 0; i < calmLines.size(); ++i) {
        EXPECT_EQ(calmLines[i], movingLines[i]) << "line " << i + 1;
    }
    // Guards against a flag that does nothing, which would pass all the checks above. It also sets
    // a condition on each recorded script: at least one of its states must be printed while the
    // drawn nodes differ, or this fails for it.
    EXPECT_NE(Lines(calm.out, true), Lines(moving.out, true))
        << "some state of the script shows an animation in flight, drawn otherwise when calm";
}

// Every .txt in the directory is a case, so a newly recorded script joins this test without an
// edit here, unlike the list of names in RecordedScriptsPrintTheirRecordings.
std::vector<std::string> RecordedScripts() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kScripts)) {
        if (entry.path().extension() == ".txt") {
            names.push_back(entry.path().stem().string());
        }
    }
    // A directory is listed in no particular order; sorting keeps the order of the tests the same
    // on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

// The script's name becomes the end of the test's name, as in
// Recorded/ReducedMotionTest.PrintsTheSameButTheNodes/ads_fill. GoogleTest takes only letters,
// digits and underscores there, so a script's file name must keep to them.
INSTANTIATE_TEST_SUITE_P(Recorded, ReducedMotionTest, ::testing::ValuesIn(RecordedScripts()),
                         [](const auto& name) { return name.param; });

}  // namespace
}  // namespace snapsum
