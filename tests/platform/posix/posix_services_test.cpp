#include "platform/posix/posix_services.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "fixtures/temp_dir.h"

namespace snapsum {
namespace {

namespace fs = std::filesystem;
using fixtures::ReadBytes;
using fixtures::TempDir;
using fixtures::WriteBytes;

// Polls until `done` holds; the generous limit only stops a broken test from hanging.
bool WaitFor(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool HasExited(pid_t child) {
    siginfo_t info{};
    const int result =
        ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT);
    return result == 0 && info.si_pid == child;
}

bool IsReaped(pid_t child) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG) != 0 &&
           errno == ECHILD;
}

// What the recording program was started with.
struct ProgramRun {
    pid_t pid = 0;
    std::vector<std::string> arguments;
};

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.Path().empty()) << "no temporary directory";
        // Writes its pid, its argument count and each argument on a line of its own next to
        // itself, then moves the record into place so that the test never reads half of one.
        WriteBytes(Recorder(), R"(#!/bin/sh
{ echo $$; echo $#; for a in "$@"; do printf '%s\n' "$a"; done; } > "$0.out.tmp"
mv "$0.out.tmp" "$0.out"
)");
        fs::permissions(Recorder(), fs::perms(0755));
    }

    fs::path Recorder() const { return temp.Path() / "record-args"; }
    fs::path Record() const { return temp.Path() / "record-args.out"; }

    // The next record, removed so that the following run writes a fresh one.
    ProgramRun TakeRecord() const {
        EXPECT_TRUE(WaitFor([this] { return fs::exists(Record()); })) << "the program never ran";
        std::istringstream lines(ReadBytes(Record()));
        fs::remove(Record());
        ProgramRun run;
        std::size_t count = 0;
        lines >> run.pid >> count;
        lines.ignore();
        for (std::string line; std::getline(lines, line);) {
            run.arguments.push_back(line);
        }
        EXPECT_EQ(run.arguments.size(), count);
        return run;
    }

    TempDir temp;
    RecordingDiagnostics diagnostics;
};

TEST_F(UrlOpenerTest, TheLinkIsOneArgumentWhateverItHolds) {
    const std::string marker = (temp.Path() / "shell-ran").string();
    const std::vector<std::string> urls = {
        "market://details?id=com.snapsum.game",
        "https://example.com/a page with spaces",
        "https://example.com/x;touch " + marker,
        "https://example.com/$(touch " + marker + ")",
        "https://example.com/`touch " + marker + "`",
        "https://example.com/?a=1&b=2|cat>" + marker + " *",
        "https://example.com/'quoted' \"twice\" \\ end",
    };
    PosixUrlOpener opener(diagnostics, Recorder().string());
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        opener.OpenUrl(url);
        EXPECT_EQ(TakeRecord().arguments, std::vector<std::string>{url});
    }
    EXPECT_FALSE(fs::exists(marker)) << "a shell interpreted the link";
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST_F(UrlOpenerTest, FinishedProgramsAreReapedWithoutWaiting) {
    std::optional<PosixUrlOpener> opener(std::in_place, diagnostics, Recorder().string());
    opener->OpenUrl("https://example.com/first");
    const pid_t first = TakeRecord().pid;
    ASSERT_TRUE(WaitFor([first] { return HasExited(first); }));

    opener->OpenUrl("https://example.com/second");
    EXPECT_TRUE(IsReaped(first)) << "the next link should reap the finished program";
    const pid_t second = TakeRecord().pid;
    ASSERT_TRUE(WaitFor([second] { return HasExited(second); }));

    opener.reset();
    EXPECT_TRUE(IsReaped(second)) << "the opener should reap what finished before it went away";
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST_F(UrlOpenerTest, AProgramThatCannotStartIsReported) {
    const fs::path notExecutable = temp.Path() / "plain-file";
    WriteBytes(notExecutable, "#!/bin/sh\n");
    fs::permissions(notExecutable, fs::perms(0644));
    const std::vector<std::string> programs = {
        "snapsum-no-such-program",
        (temp.Path() / "absent").string(),
        notExecutable.string(),
    };
    for (const std::string& program : programs) {
        SCOPED_TRACE(program);
        diagnostics.lines.clear();
        PosixUrlOpener opener(diagnostics, program);
        opener.OpenUrl("https://example.com/");
        ASSERT_EQ(diagnostics.lines.size(), 1u);
        EXPECT_NE(diagnostics.lines[0].find(program), std::string::npos) << diagnostics.lines[0];
        EXPECT_NE(diagnostics.lines[0].find("https://example.com/"), std::string::npos);
    }
}

TEST_F(UrlOpenerTest, LinksThatCouldBeMisreadAreNotHandedOver) {
    PosixUrlOpener opener(diagnostics, (temp.Path() / "absent").string());
    for (const std::string url : {"", "--help", "-h", "https://example.com/\nsecond line"}) {
        SCOPED_TRACE(url);
        diagnostics.lines.clear();
        opener.OpenUrl(url);
        ASSERT_EQ(diagnostics.lines.size(), 1u);
        EXPECT_NE(diagnostics.lines[0].find("not opening"), std::string::npos)
            << diagnostics.lines[0];
        EXPECT_EQ(diagnostics.lines[0].find('\n'), std::string::npos);
    }
}

TEST(StderrSinks, WriteOneLineEach) {
    StderrDiagnostics diagnostics;
    StderrLog log;
    ::testing::internal::CaptureStderr();
    diagnostics.Report("cannot read the store");
    log.Info("Best Score: 12");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "snapsum: cannot read the store\nBest Score: 12\n");
}

}  // namespace
}  // namespace snapsum
