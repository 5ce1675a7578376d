/*
 * Checks the `questions` subcommand: the JSON lines it prints, the errors it refuses bad input
 * with, and what remains of its output when the draws run out. Most tests write any draws file
 * they need into a directory of their own, run the command line inside the test process and
 * compare status, output and errors. The fixture makes that directory before each test and removes
 * it afterwards. The last test starts the built program through the shell instead, to show that it
 * gives the same results as the in-process call.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace snapsum {
namespace {

namespace fs = std::filesystem;

// A 5-operand hard question, 1 + 2 / 2 / 1 - 3, its right button 0 and wrong answers 3, 0, 4.
constexpr const char* kHardDraws = "5 1 8 5 6 3\n0 3 3 1\n2 1\n0 3 0 4\n";
// Operators are numbered, here 0 for plus, 1 for minus and 3 for division. Division binds first,
// from the left: 2 / 2 / 1 is 1, and 1 + 1 - 3 gives the value -1. That value stands in `answers`
// at index `right`, which is 0, with the wrong answers after it. The line break belongs to the
// expected output.
constexpr const char* kHardLine =
    R"({"level":"hard","numbers":[1,2,2,1,3],"operators":[0,3,3,1],"value":-1,)"
    R"("answers":[-1,3,0,4],"right":0,"layout":3})"
    "\n";

struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

class QuestionsCommand : public ::testing::Test {
protected:
    // The test's name and the process id make the directory unique, so tests running at the same
    // time in several processes do not touch each other's files.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("snapsum-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    // googletest also calls this after a failed ASSERT in the test body, so the directory goes
    // away then too.
    void TearDown() override { fs::remove_all(dir_); }

    std::string WriteFile(const std::string& name, const std::string& text) const {
        const fs::path path = dir_ / name;
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is handed out.
        std::ofstream(path) << text;
        return path.string();
    }

    static Outcome Snapsum(const std::vector<std::string>& args) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunCommandLine(args, out, err);
        return {status, out.str(), err.str()};
    }

    fs::path dir_;
};

TEST_F(QuestionsCommand, ReplaysDrawsIntoTheQuestionsAGameWouldShow) {
    const std::string draws = WriteFile("hard.txt", kHardDraws);
    // No `--count` is given, and one question is expected; the 16 draws of the file are just
    // enough for it.
    const Outcome run = Snapsum({"questions", "--level", "hard", "--draws", draws});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kHardLine);
    EXPECT_EQ(run.err, "");
}

TEST_F(QuestionsCommand, PrintsOneObjectALineWithItsKeysInOrder) {
    const Outcome first =
        Snapsum({"questions", "--count", "50", "--seed", "99", "--level", "easy"});
    const Outcome again =
        Snapsum({"questions", "--count", "50", "--seed", "99", "--level", "easy"});
    ASSERT_EQ(first.status, 0) << first.err;
    // The same seed, count and level must give the same text, byte for byte.
    EXPECT_EQ(first.out, again.out);

    std::istringstream lines(first.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // ordered_json keeps the keys as they were printed; plain nlohmann::json would sort them
        // and hide a change of order.
        const auto object = nlohmann::ordered_json::parse(line);
        std::vector<std::string> keys;
        for (const auto& item : object.items()) {
            keys.push_back(item.key());
        }
        EXPECT_EQ(keys, (std::vector<std::string>{"level", "numbers", "operators", "value",
                                                  "answers", "right", "layout"}));
        EXPECT_EQ(object["level"], "easy");
        const int right = object["right"];
        // `right` is an index into `answers`, and the answer found there must be the question's
        // value.
        EXPECT_EQ(object["answers"][right], object["value"]) << line;
    }
    EXPECT_EQ(count, 50);

    const Outcome defaults = Snapsum({"questions"});
    ASSERT_EQ(defaults.status, 0) << defaults.err;
    // Without flags the level is medium. Parsing the whole output as one document also shows that
    // just one question was printed, since a second object would make parse throw.
    EXPECT_EQ(nlohmann::json::parse(defaults.out)["level"], "medium");
}

TEST_F(QuestionsCommand, RejectsBadInputWithOneLineAndStatusTwo) {
    const std::string draws = WriteFile("draws.txt", kHardDraws);
    const std::string badToken = WriteFile("bad.txt", "5 1\n8 x 6");
    // The first six draws are those of the hard question and the seventh, 0, is its first
    // operator. The eighth, 9, is drawn for the next operator, where only 0 to 3 are allowed.
    const std::string outOfRange = WriteFile("range.txt", "5 1 8 5 6 3 0 9");
    const std::string missing = (dir_ / "missing.txt").string();
    // An empty error means that the wording is not compared, only the status, the empty output and
    // the single line.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"questions", "--level", "expert"},
         "snapsum: --level 'expert': expected easy, medium or hard"},
        {{"questions", "--count", "0"},
         "snapsum: --count '0': expected a whole number from 1 to 2147483647"},
        {{"questions", "--count", "three"},
         "snapsum: --count 'three': expected a whole number from 1 to 2147483647"},
        {{"questions", "--count", "-3"},
         "snapsum: --count '-3': expected a whole number from 1 to 2147483647"},
        {{"questions", "--count", "1.5"},
         "snapsum: --count '1.5': expected a whole number from 1 to 2147483647"},
        {{"questions", "--count", "2147483648"},
         "snapsum: --count '2147483648': expected a whole number from 1 to 2147483647"},
        {{"questions", "--seed", "-4"},
         "snapsum: --seed '-4': expected a whole number from 0 to 18446744073709551615"},
        {{"questions", "--seed", "0x10"},
         "snapsum: --seed '0x10': expected a whole number from 0 to 18446744073709551615"},
        {{"questions", "--seed", "18446744073709551616"},
         "snapsum: --seed '18446744073709551616': expected a whole number from 0 to "
         "18446744073709551615"},
        {{"questions", "--frobnicate"},
         "snapsum: The following argument was not expected: --frobnicate"},
        {{"questions", "--level", "\x1b[2J"},
         "snapsum: --level '\\x1b[2J': expected easy, medium or hard"},
        {{"questions", "--\x1b[2J"},
         "snapsum: The following argument was not expected: --\\x1b[2J"},
        {{"questions", "--seed", "1", "--draws", draws}, "snapsum: --seed excludes --draws"},
        {{"questions", "--draws", missing},
         "snapsum: --draws " + missing + ": cannot open: No such file or directory"},
        {{"questions", "--draws", dir_.string()},
         "snapsum: --draws " + dir_.string() + ": is a directory"},
        {{"questions", "--draws", badToken},
         "snapsum: --draws " + badToken + ": token 4 'x' on line 2 is not an integer"},
        {{"questions", "--level", "hard", "--draws", outOfRange},
         "snapsum: question 1: draw 8: value 9 is outside [0, 4)"},
        {{"questions", "--count"}, ""},
        {{"nonsense"}, ""},
    };
    for (const auto& c : cases) {
        const Outcome run = Snapsum(c.args);
        const std::string where = c.args.back();
        EXPECT_EQ(run.status, 2) << where;
        EXPECT_EQ(run.out, "") << where;
        // This has to stop the test before the next check: for empty text, find gives npos and
        // size() - 1 wraps round to the same number, so the two would compare equal.
        ASSERT_FALSE(run.err.empty()) << where;
        // The first line break must also be the last character, which allows exactly one line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
        if (!c.error.empty()) {
            EXPECT_EQ(run.err, c.error + "\n");
        }
    }
}

TEST_F(QuestionsCommand, PrintsTheQuestionsBuiltBeforeTheDrawsRanOut) {
    // The first question uses 16 draws and `2 7` adds two more, so the second question fails at
    // draw 19. Draws are numbered through the whole file, not afresh for each question. The
    // finished question must still be printed, although the status is 2.
    const std::string draws = WriteFile("short.txt", std::string(kHardDraws) + "2 7");
    const Outcome run = Snapsum({"questions", "--level", "hard", "--count", "3", "--draws", draws});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, kHardLine);
    EXPECT_EQ(run.err, "snapsum: question 2: draw 19: no more draws for [0, 10)\n");
}

// With no subcommand the game opens its window; help is asked for by name.
TEST_F(QuestionsCommand, HelpPrintsUsage) {
    // The first element spells out its type so that the type of the list can be deduced; the
    // second is then converted to it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"questions", "--help"}}) {
        const Outcome run = Snapsum(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("Usage: snapsum"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(QuestionsCommand, TheProgramWiresTheSameCommand) {
    const char* binary = std::getenv("SNAPSUM_BINARY");
    // Must come before the path is used, because building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(binary, nullptr) << "SNAPSUM_BINARY is not set";
    const std::string draws = WriteFile("hard.txt", kHardDraws);
    const std::string out = (dir_ / "out.txt").string();
    const std::string err = (dir_ / "err.txt").string();
    const auto read = [](const std::string& path) {
        std::ostringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    };
    const auto run = [&](const std::string& args) {
        // Single quotes keep paths with spaces whole. The arguments go in unquoted so that the
        // shell splits them, which is why the caller quotes the draws path itself. Each run
        // truncates both files, so read sees the latest run alone.
        const std::string command =
            "'" + std::string(binary) + "' " + args + " >'" + out + "' 2>'" + err + "'";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, which has to be extracted and
        // exists only after a normal exit. A program ended by a signal gives -1, which matches
        // neither expected status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    EXPECT_EQ(run("questions --level hard --draws '" + draws + "'"), 0);
    EXPECT_EQ(read(out), kHardLine);
    EXPECT_EQ(read(err), "");

    EXPECT_EQ(run("questions --level nightmare"), 2);
    EXPECT_EQ(read(out), "");
    EXPECT_EQ(read(err), "snapsum: --level 'nightmare': expected easy, medium or hard\n");
}

}  // namespace
}  // namespace snapsum
