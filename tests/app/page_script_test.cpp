// The web page's script runner plays as `snapsum script` does: the recorded scripts print their
// recordings byte for byte through it, and flags it cannot take are one line and status 2.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/page_script.h"
#include "app/session_flags.h"

namespace snapsum {
namespace {

// Runs scripts through RunPageScript and compares the status, output and error text it returns.
// Recorded scripts go from file to PageArgs, which rewrites their header as page flags, and their
// output must equal the matching .out file. The remaining tests pass flag strings directly, both
// refused and accepted ones.
const std::string kScripts = std::string(SNAPSUM_SOURCE_DIR) + "/tests/scripts/";

// Binary mode keeps line endings as stored, which the byte comparison needs. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The flags of a recorded script's first line, with --draws FILE given as the draws themselves.
std::string PageArgs(const std::string& script) {
    const std::string header = script.substr(0, script.find('\n'));
    // The prefix is skipped by its length without being compared; a header shorter than it makes
    // substr throw.
    std::istringstream words(header.substr(std::string("# snapsum script - ").size()));
    std::string args;
    for (std::string word; words >> word;) {
        // The second read replaces the flag with its file name, so a file holding "3 4" turns
        // "--draws FILE" into "--draws-text 3 4".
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
        // Without this, two unreadable files would go on as an empty script and an empty
        // recording.
        ASSERT_FALSE(script.empty() || recorded.empty()) << name;
        const ScriptRun run = RunPageScript(script, PageArgs(script));
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        EXPECT_EQ(run.err, "") << name;
        // Compared as a bool so that a mismatch reports the two sizes instead of printing both
        // texts in full.
        EXPECT_TRUE(run.out == recorded) << name << " prints " << run.out.size()
                                         << " bytes, not the " << recorded.size() << " recorded";
    }
}

TEST(PageScriptTest, FlagsItCannotTakeAreOneLineAndStatusTwo) {
    struct Case {
        std::string args;
        std::string err;
    };
    // A flag is not taken as the value of the one before it, so "--seed --ad-fill never" leaves
    // --seed without a value, while "--seed=-1" does deliver "-1" and fails on its range.
    const Case cases[] = {
        {"--data-dir /tmp",
         "snapsum: '--data-dir' is not a flag of the page's scripts (--seed, --max-dt, "
         "--ad-latency, --ad-fill, --draws-text)\n"},
        {"--seed", "snapsum: --seed needs a value\n"},
        {"--seed --ad-fill never", "snapsum: --seed needs a value\n"},
        {"--seed 1 --seed=2", "snapsum: --seed is given twice\n"},
        {"--seed 1 --draws-text 1 2", "snapsum: --draws-text cannot be given with --seed\n"},
        {"--draws-text 1 x", "snapsum: --draws-text: token 2 'x' on line 1 is not an integer\n"},
        {"--seed=-1", "snapsum: --seed '-1' is not a whole number from 0 to 2^64-1\n"},
        {"--max-dt 0", "snapsum: --max-dt '0' is not a number of seconds above 0 and at most 10\n"},
        {"--ad-fill 2",
         "snapsum: --ad-fill '2' is not always, never or a probability from 0 to 1\n"},
        {"seed 1",
         "snapsum: 'seed' is not a flag of the page's scripts (--seed, --max-dt, "
         "--ad-latency, --ad-fill, --draws-text)\n"},
    };
    for (const Case& c : cases) {
        const ScriptRun run = RunPageScript("call PlayGame\nstate\n", c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_EQ(run.err, c.err) << c.args;
        // A refused flag must leave no script output at all, not even a part.
        EXPECT_EQ(run.out, "") << c.args;
    }
}

TEST(PageScriptTest, DrawsTextTakesEveryWordUpToTheNextFlag) {
    SessionFlags flags;
    // An empty return means the flags were accepted. The line break between 3 and -4 becomes a
    // single space, and -4 with its one dash still counts as a draw; --ad-fill ends the list.
    ASSERT_EQ(ReadPageFlags("--draws-text=2 3\n-4 --ad-fill never", flags), "");
    EXPECT_EQ(flags.drawsText, "2 3 -4");
    EXPECT_EQ(flags.adFill, "never");
    // Unlike --seed, --draws-text may stand with no words after it.
    const ScriptRun run = RunPageScript("frame\n", "--draws-text");
    EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace snapsum
