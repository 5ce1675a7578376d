// `snapsum script FILE` refusing what it cannot play: each refusal is one line on standard error,
// status 2, and what it repeats of the input is safe to show on a terminal.
#include "cli/script_command.h"
#include "app/scripted/script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/session/game_session.h"
#include "cli/command_line.h"
#include "fixtures/temp_dir.h"

namespace snapsum {
namespace {

using namespace std::string_literals;

// What one run left behind. Standard output is split into lines, but `err` stays one string, so
// comparing it whole also proves that there is a single message and that it ends in a newline.
struct Outcome {
    int status = 0;
    std::vector<std::string> lines;  // standard output
    std::string err;
};

class ScriptCommandTest : public ::testing::Test {
protected:
    // Uses one path for each call, so a second script in the same test overwrites the first; run
    // one before writing the next.
    std::string WriteScript(const std::string& text) const {
        const std::string path = (temp.Path() / "script.txt").string();
        // Binary mode keeps the control bytes and newlines of the cases as given. The stream is a
        // temporary, so it is flushed and closed at the end of this statement, before the command
        // opens the file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Runs `snapsum script FILE ARGS` on `text` in this process.
    Outcome Script(const std::string& text, const std::vector<std::string>& args = {}) const {
        std::vector<std::string> line{"script", WriteScript(text), "--ad-fill", "never"};
        line.insert(line.end(), args.begin(), args.end());
        return Run(line);
    }

    // Takes the whole argument list and adds nothing to it, unlike Script, so a test can name
    // another command or a path that is no script.
    static Outcome Run(const std::vector<std::string>& args) {
        std::ostringstream out;
        std::ostringstream err;
        Outcome outcome;
        outcome.status = RunCommandLine(args, out, err);
        std::istringstream lines(out.str());
        // No output gives no lines, which is what the refusal tests check with `lines.empty()`.
        for (std::string line; std::getline(lines, line);) {
            outcome.lines.push_back(line);
        }
        outcome.err = err.str();
        return outcome;
    }

    fixtures::TempDir temp;
};

TEST_F(ScriptCommandTest, AWaitOfMoreThanAMillionFramesIsRefusedAndRunsNoFrame) {
    // The count is the seconds over the frame time, rounded up: 16666.68 s at 60 frames a second
    // is 1000000.8, so 1000001 frames, one past the bound. For 1e308 the product no longer fits a
    // double, so the message gives a floor in place of a count.
    const struct {
        const char* wait;
        const char* error;
    } cases[] = {
        {"wait 1e9", "wait 1e9 would run 60000000000 frames; at most 1000000"},
        {"wait 16666.68", "wait 16666.68 would run 1000001 frames; at most 1000000"},
        {"wait 1 1e-12", "wait 1 1e-12 would run 1000000000000 frames; at most 1000000"},
        {"wait 1e308", "wait 1e308 would run more than 10^18 frames; at most 1000000"},
    };
    for (const auto& c : cases) {
        const Outcome run = Script("frame\n"s + c.wait + "\nstate\n");
        EXPECT_EQ(run.status, 2) << c.wait;
        EXPECT_EQ(run.err, "snapsum: line 2: "s + c.error + "\n");
        EXPECT_TRUE(run.lines.empty()) << c.wait;  // the state after it never runs
    }
}

// The fuzz target plays with a far tighter bound; it counts frames the same way.
TEST(ScriptLimits, ATighterWaitBoundIsKeptToAtTheClampedFrameTime) {
    // With a bound of 60, `wait 1` fits exactly, while 1.01 s makes 60.6 frames, rounded up to 61.
    // In the refused case the clock stands at 1/60 s: the frame before the wait ran, and none of
    // the wait did.
    const struct {
        const char* script;
        int status;
        std::string err;
        double clock;
    } cases[] = {
        {"wait 1\n", 0, "", 1.0},
        {"wait 20 1\n", 0, "", 20.0},  // 60 frames of the 1/3 s clamp
        {"frame\nwait 1.01\n", 2, "snapsum: line 2: wait 1.01 would run 61 frames; at most 60\n",
         1.0 / 60.0},
    };
    for (const auto& c : cases) {
        MemoryAudio audio;
        RecordingUrlOpener urls;
        RecordingLog log;
        RecordingDiagnostics diagnostics;
        MemoryStore store;
        // Declared after the services it is given, so it is destroyed before them.
        const auto session = GameSession::Create({}, {store, audio, urls, log, diagnostics});
        std::istringstream script(c.script);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunScriptLines(*session, script, out, err, ScriptLimits{60}), c.status)
            << c.script;
        EXPECT_EQ(err.str(), c.err);
        // Within a tolerance, since the clock is a sum of many frame times that a double cannot
        // hold exactly.
        EXPECT_NEAR(session->scene().clock(), c.clock, 1e-9) << c.script;
    }
}

TEST_F(ScriptCommandTest, WhatAnErrorLineRepeatsIsEscapedAndCut) {
    const std::string tenMegabytes(10'000'000, 'x');
    // The script is a std::string because one case holds a NUL byte, where a C string would end.
    // Control bytes, DEL and bytes that are not UTF-8 come back as \xNN, valid UTF-8 such as
    // `Điểm` comes back as it is, and a long name is cut after 120 characters and marked with
    // `...`.
    const struct {
        std::string script;
        std::string error;
    } cases[] = {
        {"fly\x1b[31mred\n", "unknown command 'fly\\x1b[31mred'"},
        {"tap Play/\0bell\x07\n"s, "no node at 'Play/\\x00bell\\x07'"},
        {"wait \xff\xfe\n", "SECONDS '\\xff\\xfe' is not a number of seconds"},
        {"frame \x7f\n", "DT '\\x7f' is not a positive number of seconds"},
        {"tap Start/Điểm\n", "no node at 'Start/Điểm'"},
        {"call " + tenMegabytes + "\n",
         "no operation '" + tenMegabytes.substr(0, 120) + "...' to call (known: PlayGame)"},
    };
    for (const auto& c : cases) {
        const Outcome run = Script(c.script);
        // Failures are labelled with the expected error and not with the script, which in one case
        // is ten megabytes long.
        EXPECT_EQ(run.status, 2) << c.error;
        EXPECT_EQ(run.err, "snapsum: line 1: " + c.error + "\n");
    }
}

TEST_F(ScriptCommandTest, ADirectoryOrAMaxDtOutOfRangeIsRefusedWithOneLine) {
    const std::string dir = temp.Path().string();
    const std::string script = WriteScript("state\n");
    const std::string missing = dir + "/missing.txt";
    // The messages carry no line number, since these runs are refused for their arguments and not
    // for a command in a script. For --max-dt, 0 is outside the range and 10 is inside it, so
    // 10.001 is the near miss; `play` keeps to the same range.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"script", dir}, "script " + dir + ": is a directory"},
        {{"script", missing}, "script " + missing + ": cannot open: No such file or directory"},
        {{"script", script, "--draws", dir}, "--draws " + dir + ": is a directory"},
        {{"script", script, "--max-dt", "1e308"},
         "--max-dt '1e308' is not a number of seconds above 0 and at most 10"},
        {{"script", script, "--max-dt", "10.001"},
         "--max-dt '10.001' is not a number of seconds above 0 and at most 10"},
        {{"script", script, "--max-dt", "0"},
         "--max-dt '0' is not a number of seconds above 0 and at most 10"},
        {{"play", "--max-dt", "1e308"},
         "--max-dt '1e308' is not a number of seconds above 0 and at most 10"},
    };
    for (const auto& c : cases) {
        const Outcome run = Run(c.args);
        EXPECT_EQ(run.status, 2) << c.error;
        EXPECT_EQ(run.err, "snapsum: " + c.error + "\n");
        EXPECT_TRUE(run.lines.empty()) << c.error;
    }
}

TEST_F(ScriptCommandTest, AMaxDtOfTenSecondsIsTaken) {
    // Two frames of 10 s add up to 20 without rounding, so the time can be compared exactly.
    const Outcome run = Script("wait 20 10\nstate\n", {"--max-dt", "10"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(nlohmann::json::parse(run.lines.back()).at("state").at("time"), 20.0);
}

// An answer button popping in is drawn at its place and size, only faded, with --reduced-motion.
TEST_F(ScriptCommandTest, ReducedMotionDrawsAPopAtItsPlace) {
    // Reads the last line of output, which is the `state` command's JSON, and gives null when the
    // node is not there. It needs a run that printed something, so the status checks come before
    // its first call.
    const auto drawn = [](const Outcome& run) {
        const nlohmann::json state = nlohmann::json::parse(run.lines.back()).at("state");
        for (const auto& node : state.at("nodes")) {
            if (node.at("path") == "Play/Answers/0") {
                return node.at("rect");
            }
        }
        return nlohmann::json();
    };
    // Both runs stop one frame after PlayGame, while the button is still popping in; later the two
    // rectangles could agree.
    const Outcome popping = Script("call PlayGame\nframe\nstate\n");
    const Outcome calm = Script("call PlayGame\nframe\nstate\n", {"--reduced-motion"});
    ASSERT_EQ(calm.status, 0) << calm.err;
    ASSERT_EQ(popping.status, 0) << popping.err;
    EXPECT_EQ(drawn(calm), nlohmann::json::parse("[70, 1075, 450, 270]"));
    EXPECT_NE(drawn(popping), drawn(calm));
}

}  // namespace
}  // namespace snapsum
