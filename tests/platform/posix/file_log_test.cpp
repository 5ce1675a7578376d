#include "platform/posix/file_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/child_run.h"
#include "fixtures/temp_dir.h"

namespace snapsum {
namespace {

namespace fs = std::filesystem;
using fixtures::ChildRun;
using fixtures::Findings;
using fixtures::ReadBytes;
using fixtures::RunInChild;
using fixtures::TempDir;
using fixtures::WriteBytes;

// The entries of a log file without their times; a line that is not an entry shows as such.
std::vector<std::string> Entries(const fs::path& file) {
    static const std::regex entry(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d (.*))");
    std::vector<std::string> entries;
    std::istringstream lines(ReadBytes(file));
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        entries.push_back(std::regex_match(line, match, entry) ? match[1].str()
                                                               : "not an entry: " + line);
    }
    return entries;
}

class FileLogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(temp.Path().empty()) << "no temporary directory"; }

    fs::path File() const { return temp.Path() / "state" / "snapsum" / "snapsum.log"; }
    fs::path Older() const { return temp.Path() / "state" / "snapsum" / "snapsum.log.1"; }

    TempDir temp;
    RecordingDiagnostics diagnostics;
};

TEST_F(FileLogTest, EntriesAreAppendedALineEachAcrossLaunches) {
    {
        FileLog log(File(), diagnostics);
        EXPECT_TRUE(log.Open());
        log.Info("HandleAdLoaded event received");
        log.Info("thua");
    }
    FileLog again(File(), diagnostics);
    again.Info("HandleAdClosed event received");
    EXPECT_EQ(Entries(File()), (std::vector<std::string>{"HandleAdLoaded event received", "thua",
                                                         "HandleAdClosed event received"}));
    EXPECT_FALSE(fs::exists(Older()));
    EXPECT_EQ(diagnostics.lines, std::vector<std::string>{});
}

// An entry is its time (20 bytes) and its line: each of those below is 50 bytes, and the limit
// is reached after 4 of them.
TEST_F(FileLogTest, AFullFileBecomesTheOlderOneAndANewOneBegins) {
    const std::string line(29, 'x');
    constexpr std::uintmax_t kLimit = 200;
    FileLog log(File(), diagnostics, kLimit);
    for (int i = 0; i < 4; ++i) {
        log.Info(std::to_string(i) + line.substr(1));
    }
    EXPECT_FALSE(fs::exists(Older()));
    log.Info("fifth");
    EXPECT_EQ(Entries(File()), std::vector<std::string>{"fifth"});
    ASSERT_EQ(Entries(Older()).size(), 4u);
    EXPECT_EQ(Entries(Older())[0], "0" + line.substr(1));

    // Full again: the older file is replaced, never kept growing.
    for (int i = 0; i < 5; ++i) {
        log.Info(line);
    }
    EXPECT_EQ(Entries(Older()).front(), "fifth");
    EXPECT_LE(fs::file_size(File()) + fs::file_size(Older()), 2 * kLimit + 50);

    // A file found full at launch is moved aside before the first entry.
    WriteBytes(File(), std::string(kLimit, '.') + "\n");
    FileLog next(File(), diagnostics, kLimit);
    next.Info("launched");
    EXPECT_EQ(Entries(File()), std::vector<std::string>{"launched"});
    EXPECT_EQ(diagnostics.lines, std::vector<std::string>{});
}

// Two copies of the game on one log (the entries are 50 bytes each again): the second to find the
// file full must not move aside the new file the first began, which would lose the older entries.
TEST_F(FileLogTest, TwoCopiesMoveTheFullFileAsideOnce) {
    constexpr std::uintmax_t kLimit = 200;
    FileLog first(File(), diagnostics, kLimit);
    FileLog second(File(), diagnostics, kLimit);
    for (int i = 0; i < 4; ++i) {
        first.Info("old entry " + std::to_string(i) + " of the first copy");
    }
    first.Info("new entry of the first copy");
    second.Info("new entry of the second copy");
    EXPECT_EQ(Entries(File()), (std::vector<std::string>{"new entry of the first copy",
                                                         "new entry of the second copy"}));
    ASSERT_FALSE(Entries(Older()).empty());
    EXPECT_EQ(Entries(Older()).front(), "old entry 0 of the first copy");
    EXPECT_EQ(diagnostics.lines, std::vector<std::string>{});
}

TEST_F(FileLogTest, ALogThatCannotBeOpenedIsOneLineAndKeepsNothing) {
    WriteBytes(temp.Path() / "a-file", "");
    fs::create_directories(temp.Path() / "a-directory");
    const fs::path cases[] = {
        temp.Path() / "a-file" / "snapsum" / "snapsum.log",  // its directory cannot be made
        temp.Path() / "a-directory",                         // a directory in the file's place
    };
    for (const fs::path& file : cases) {
        SCOPED_TRACE(file.string());
        diagnostics.lines.clear();
        FileLog log(file, diagnostics);
        EXPECT_FALSE(log.Open());
        log.Info("HandleAdLoaded event received");
        ASSERT_EQ(diagnostics.lines.size(), 1u);
        const std::string& line = diagnostics.lines[0];
        EXPECT_NE(line.find(temp.Path().string()), std::string::npos) << line;
        EXPECT_NE(line.find("the game's log is not kept"), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

// Something other than a regular file in the log's place, planted there by a person or a program:
// the log is never written through a link, and never waits at a FIFO that nobody reads (the
// window would never show).
struct Planted {
    const char* name;
    bool link;         // a link to `target`, else a FIFO
    bool targetThere;  // the link names a file (else nothing); the FIFO has a reader
};

void PrintTo(const Planted& planted, std::ostream* out) {
    *out << planted.name;
}

class PlantedLogTest : public FileLogTest, public ::testing::WithParamInterface<Planted> {
protected:
    fs::path Target() const { return temp.Path() / "not the game's"; }

    // Plants the case at `at`; for a FIFO with a reader, returns the reader, kept open.
    UniqueFd Plant(const fs::path& at) const {
        const Planted& c = GetParam();
        fs::create_directories(at.parent_path());
        if (c.link) {
            if (c.targetThere) {
                WriteBytes(Target(), "someone else's bytes");
            }
            fs::create_symlink(Target(), at);
            return {};
        }
        EXPECT_EQ(::mkfifo(at.c_str(), 0644), 0) << at;
        return c.targetThere ? UniqueFd(::open(at.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
                             : UniqueFd();
    }

    // What `play` made the log report, run in a child process bounded in time, and how many
    // bytes reached the FIFO's reader that `play` returns (if any).
    nlohmann::json Run(const std::function<UniqueFd(RecordingDiagnostics&)>& play) {
        const ChildRun run = RunInChild([&play]() {
            RecordingDiagnostics seen;
            const UniqueFd reader = play(seen);
            char bytes[256];
            const ssize_t got = reader.Valid() ? ::read(reader.Get(), bytes, sizeof bytes) : 0;
            const nlohmann::json found = {{"lines", seen.lines},
                                          {"intoFifo", std::max<ssize_t>(got, 0)}};
            return Findings{false, found.dump()};
        });
        EXPECT_TRUE(run.finished) << "the log at a " << GetParam().name << ": " << run.output;
        return run.finished ? nlohmann::json::parse(run.output) : nlohmann::json::object();
    }

    // Nothing went where the planted thing leads, and one line named the log's file.
    void ExpectRefused(const nlohmann::json& found) const {
        const Planted& c = GetParam();
        if (c.link && c.targetThere) {
            EXPECT_EQ(ReadBytes(Target()), "someone else's bytes") << "written through the link";
        } else if (c.link) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(Target()))) << "created through the link";
        }
        ASSERT_TRUE(found.contains("lines")) << "no findings";
        EXPECT_EQ(found["intoFifo"], 0) << "the log was written into the FIFO";
        const nlohmann::json& lines = found["lines"];
        ASSERT_EQ(lines.size(), 1u) << lines.dump();
        const std::string line = lines[0];
        EXPECT_NE(line.find(File().string()), std::string::npos) << line;
        EXPECT_NE(line.find("not a regular file"), std::string::npos) << line;
        EXPECT_NE(line.find("the game's log is not kept"), std::string::npos) << line;
    }
};

TEST_P(PlantedLogTest, IsRefusedAtLaunchInOneLine) {
    ExpectRefused(Run([this](RecordingDiagnostics& seen) {
        UniqueFd reader = Plant(File());
        FileLog log(File(), seen);
        log.Info("HandleAdLoaded event received");
        if (log.Open()) {
            seen.Report("the log is open");
        }
        return reader;
    }));
}

// Another copy of the game moved the full file aside (entries of 50 bytes, 4 fill it), and its
// name now holds something else when this copy begins the file anew.
TEST_P(PlantedLogTest, IsRefusedWhenTheFullFileIsBegunAnew) {
    constexpr std::uintmax_t kLimit = 200;
    ExpectRefused(Run([this](RecordingDiagnostics& seen) {
        FileLog log(File(), seen, kLimit);
        for (int i = 0; i < 4; ++i) {
            log.Info(std::to_string(i) + std::string(28, 'x'));
        }
        fs::rename(File(), Older());
        UniqueFd reader = Plant(File());
        log.Info("HandleAdLoaded event received");
        if (log.Open()) {
            seen.Report("the log is open");
        }
        return reader;
    }));
    EXPECT_EQ(Entries(Older()).size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Files, PlantedLogTest,
                         ::testing::Values(Planted{"LinkToAFile", true, true},
                                           Planted{"LinkToNothing", true, false},
                                           Planted{"FifoNobodyReads", false, false},
                                           Planted{"FifoWithAReader", false, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace snapsum
