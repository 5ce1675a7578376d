/*
 * Drives PosixUrlOpener with fake xdg-open and xdg-mime shell scripts, and checks the exact text
 * the two stderr sinks write. The fixture puts its scripts first on PATH; a test calls OpenUrl,
 * then waits for the record xdg-open leaves in the temporary directory and compares the arguments
 * in it. Small files beside the scripts set their answers and exit statuses. Programs and reports
 * arrive in their own time, so tests poll with WaitFor or block in LockedDiagnostics before they
 * look. Child processes are found through /proc, and the fixture's teardown waits until none
 * remain.
 */
#include "platform/posix/posix_services.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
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

// Shared by WaitFor and Await. Both return as soon as their condition holds, so the full 20
// seconds are spent only when it never does.
constexpr auto kGiveUp = std::chrono::seconds(20);

// Polls until `done` holds; the generous limit only stops a broken test from hanging.
bool WaitFor(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
    // The condition is tried before the clock, so it is tested at least once, and once more after
    // the last sleep even if the limit passed meanwhile.
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The opener reports from its own threads.
class LockedDiagnostics final : public Diagnostics {
public:
    void Report(std::string_view line) override {
        const std::lock_guard lock(mutex_);
        // The line is copied into a string here, because the view may point at text that is gone
        // once Report returns.
        lines_.emplace_back(line);
        changed_.notify_all();
    }
    // The lines once there are at least `count`, or what there is after the limit.
    std::vector<std::string> Await(std::size_t count) {
        std::unique_lock lock(mutex_);
        // The wait releases the mutex, so Report can get in. The predicate is checked first, so
        // lines that arrived before the call count too. On a timeout the list is shorter than
        // asked, which is why callers check its size.
        changed_.wait_for(lock, kGiveUp, [&] { return lines_.size() >= count; });
        return lines_;
    }
    std::vector<std::string> Lines() {
        const std::lock_guard lock(mutex_);
        return lines_;
    }
    void Clear() {
        const std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

// A process this one started that has not been reaped yet, as /proc shows it.
struct Child {
    pid_t pid = 0;
    std::string name;
    char state = '?';  // 'Z' once it has exited
};

// Lists running children and zombies alike: an exited process keeps its /proc entry and its parent
// until it is waited for. An empty list therefore means that the children have ended and been
// reaped.
std::vector<Child> ChildrenOfThisProcess() {
    std::vector<Child> children;
    // With an error code the iterator becomes the end iterator instead of throwing when /proc
    // cannot be opened.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        // Processes are the entries made of digits alone; names such as "self" are passed over.
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string stat = ReadBytes(entry.path() / "stat");
        // pid (name) state ppid ...; the name may hold spaces and brackets.
        const auto open = stat.find('(');
        // The last closing bracket ends the name, since the name may hold one itself. In "12 (a)
        // b) S 7" open is 3 and close is 8, so the name is "a) b", and the rest gives state S and
        // parent 7.
        const auto close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) {
            continue;
        }
        std::istringstream rest(stat.substr(close + 1));
        Child child;
        pid_t parent = 0;
        rest >> child.state >> parent;
        if (parent != ::getpid()) {
            continue;
        }
        child.pid = static_cast<pid_t>(std::stol(pid));
        child.name = stat.substr(open + 1, close - open - 1);
        children.push_back(child);
    }
    return children;
}

std::string Describe(const std::vector<Child>& children) {
    std::string text;
    for (const Child& child : children) {
        text += " " + child.name + " (pid " + std::to_string(child.pid) + ", state " + child.state +
                (child.state == 'Z' ? ": a zombie)" : ")");
    }
    return text;
}

// What the recording program was started with.
struct ProgramRun {
    pid_t pid = 0;
    std::vector<std::string> arguments;
};

// kStoreLink is kMarket plus an app id, and kStorePage is kWeb plus the same id. The expected
// fallback thus swaps the prefix and keeps what follows it, so the four strings must change
// together.
constexpr const char* kMarket = "market://details?id=";
constexpr const char* kWeb = "https://store.example/apps/details?id=";
constexpr const char* kStoreLink = "market://details?id=com.snapsum.game";
constexpr const char* kStorePage = "https://store.example/apps/details?id=com.snapsum.game";

// Fake xdg-open and xdg-mime, first on PATH. The opener records its arguments; the query prints
// what `xdg-mime.answer` holds. Each says something on standard error (xdg-open on standard
// output too), and exits with the status its `.status` file holds (0 without one).
class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.Path().empty()) << "no temporary directory";
        // Moves the record into place so that the test never reads half of one.
        WriteProgram(
            "xdg-open",
            R"({ echo $$; echo $#; for a in "$@"; do printf '%s\n' "$a"; done; } > "$0.out.tmp"
mv "$0.out.tmp" "$0.out"
)",
            true);
        WriteProgram("xdg-mime", R"(printf '%s\n' "$@" > "$0.asked"
if [ -f "$0.answer" ]; then cat "$0.answer"; fi
)",
                     false);
        const char* path = std::getenv("PATH");
        // Copied before PATH is changed, because setenv may invalidate the pointer getenv
        // returned. The old directories stay on the new PATH, since the scripts need mv and cat
        // from them.
        savedPath_ = path == nullptr ? "/usr/bin:/bin" : path;
        ::setenv("PATH", (temp.Path().string() + ":" + savedPath_).c_str(), 1);
    }
    void TearDown() override {
        // Waits before PATH is restored and before the temporary directory goes away, as a script
        // that is still running reads and writes files there.
        EXPECT_TRUE(WaitFor([] { return ChildrenOfThisProcess().empty(); }))
            << "left behind:" << Describe(ChildrenOfThisProcess());
        ::setenv("PATH", savedPath_.c_str(), 1);
    }

    // `chatty`: says something on standard output too (xdg-mime's is its answer).
    void WriteProgram(const std::string& name, const std::string& body, bool chatty) const {
        const fs::path program = temp.Path() / name;
        std::string text = "#!/bin/sh\n";
        if (chatty) {
            text += "echo '" + name + " chatter on standard output'\n";
        }
        // The status is read last, so a run told to fail has already left its record. "$0" is the
        // script's own path, which puts the status, answer and record files beside it. Without a
        // status file the if statement itself ends with 0.
        text += "echo '" + name + " chatter on standard error' >&2\n" + body +
                "if [ -f \"$0.status\" ]; then exit $(cat \"$0.status\"); fi\n";
        WriteBytes(program, text);
        fs::permissions(program, fs::perms(0755));
    }
    fs::path Program(const std::string& name) const { return temp.Path() / name; }
    void SetStatus(const std::string& name, int status) const {
        WriteBytes(temp.Path() / (name + ".status"), std::to_string(status) + "\n");
    }
    void SetAnswer(const std::string& answer) const {
        WriteBytes(temp.Path() / "xdg-mime.answer", answer);
    }
    fs::path Record() const { return temp.Path() / "xdg-open.out"; }

    // The next record, removed so that the following run writes a fresh one.
    ProgramRun TakeRecord() const {
        EXPECT_TRUE(WaitFor([this] { return fs::exists(Record()); })) << "xdg-open never ran";
        std::istringstream lines(ReadBytes(Record()));
        fs::remove(Record());
        ProgramRun run;
        std::size_t count = 0;
        lines >> run.pid >> count;
        // Drops the newline after the count; otherwise the first getline would return an empty
        // string as an extra argument.
        lines.ignore();
        for (std::string line; std::getline(lines, line);) {
            run.arguments.push_back(line);
        }
        // The script prints one argument per line, so an argument holding a newline would give
        // more lines than the count it recorded.
        EXPECT_EQ(run.arguments.size(), count);
        return run;
    }
    // The one link xdg-open was handed.
    std::string OpenedLink() const {
        const ProgramRun run = TakeRecord();
        // The placeholder equals no link a test expects, so a wrong number of arguments fails the
        // caller's comparison.
        return run.arguments.size() == 1 ? run.arguments[0] : "(not one argument)";
    }

    TempDir temp;
    LockedDiagnostics diagnostics;

private:
    std::string savedPath_;
};

TEST_F(UrlOpenerTest, TheLinkIsOneArgumentWhateverItHolds) {
    // Several of the links below would create this file if a shell ever expanded them, so its
    // absence at the end shows that none did.
    const std::string marker = (temp.Path() / "shell-ran").string();
    const std::vector<std::string> urls = {
        kStoreLink,
        "https://example.com/a page with spaces",
        "https://example.com/x;touch " + marker,
        "https://example.com/$(touch " + marker + ")",
        "https://example.com/`touch " + marker + "`",
        "https://example.com/?a=1&b=2|cat>" + marker + " *",
        "https://example.com/'quoted' \"twice\" \\ end",
    };
    PosixUrlOpener opener(diagnostics);
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        opener.OpenUrl(url);
        // Taking the record waits for this run and removes its file, so the next link cannot be
        // compared with an old record.
        EXPECT_EQ(TakeRecord().arguments, std::vector<std::string>{url});
    }
    EXPECT_FALSE(fs::exists(marker)) << "a shell interpreted the link";
    EXPECT_FALSE(fs::exists(Program("xdg-mime.asked"))) << "no link had a fallback to ask about";
    EXPECT_TRUE(diagnostics.Lines().empty());
}

// The store's own link opens only where the desktop has a handler for its scheme.
TEST_F(UrlOpenerTest, AStoreLinkWithNoHandlerOpensTheStoresWebPage) {
    // A blank answer means no handler, even when it holds spaces and newlines. A named handler
    // counts only with status 0: the same answer with status 1 leads to the web page.
    const struct {
        std::string answer;
        int status;
        std::string opened;
    } cases[] = {
        {"", 0, kStorePage},
        {"\n  \n", 0, kStorePage},
        {"store-app.desktop\n", 0, kStoreLink},
        {"store-app.desktop\n", 1, kStorePage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("answer '" + c.answer + "', status " + std::to_string(c.status));
        SetAnswer(c.answer);
        SetStatus("xdg-mime", c.status);
        PosixUrlOpener opener(diagnostics, LinkFallback{kMarket, kWeb});
        opener.OpenUrl(kStoreLink);
        // This wait comes first: xdg-open is started once the question has been answered, so the
        // file read next is complete.
        EXPECT_EQ(OpenedLink(), c.opened);
        EXPECT_EQ(ReadBytes(Program("xdg-mime.asked")),
                  "query\ndefault\nx-scheme-handler/market\n");
    }

    // Another link is handed over as it is, without asking.
    fs::remove(Program("xdg-mime.asked"));
    PosixUrlOpener opener(diagnostics, LinkFallback{kMarket, kWeb});
    // The store prefix stands in the middle of this link; only a link that begins with it may be
    // replaced.
    opener.OpenUrl("https://example.com/market://details?id=x");
    EXPECT_EQ(OpenedLink(), "https://example.com/market://details?id=x");
    EXPECT_FALSE(fs::exists(Program("xdg-mime.asked")));

    // A desktop without xdg-mime cannot say it has a handler.
    PosixUrlOpener without(diagnostics, LinkFallback{kMarket, kWeb},
                           LinkPrograms{"xdg-open", (temp.Path() / "absent").string()});
    without.OpenUrl(kStoreLink);
    EXPECT_EQ(OpenedLink(), kStorePage);
    EXPECT_TRUE(diagnostics.Lines().empty());
}

TEST_F(UrlOpenerTest, AFinishedProgramIsReapedWhileTheGameGoesOn) {
    PosixUrlOpener opener(diagnostics, LinkFallback{kMarket, kWeb});
    // The store link goes through both programs, the query and then the opener, while the second
    // link needs xdg-open alone. Both paths must reap what they started.
    for (const std::string url : {kStoreLink, "https://example.com/"}) {
        SCOPED_TRACE(url);
        opener.OpenUrl(url);
        const pid_t child = TakeRecord().pid;
        // Once the program has exited it must not stay a zombie while the opener lives on.
        const bool gone = WaitFor([] { return ChildrenOfThisProcess().empty(); });
        EXPECT_TRUE(gone) << "pid " << child << " left:" << Describe(ChildrenOfThisProcess());
    }
    EXPECT_TRUE(diagnostics.Lines().empty());
}

// Standard output and standard error point at files while a link opens; the programs' chatter
// must land in neither.
TEST_F(UrlOpenerTest, TheProgramsSayNothingOnTheTerminal) {
    const fs::path out = temp.Path() / "stdout.txt";
    const fs::path err = temp.Path() / "stderr.txt";
    // Flushes text already buffered, which would otherwise land in the files and look like
    // chatter.
    std::fflush(nullptr);
    const int savedOut = ::dup(STDOUT_FILENO);
    const int savedErr = ::dup(STDERR_FILENO);
    // Close-on-exec keeps these descriptors from the programs, but the copies dup2 makes on 1 and
    // 2 do not have the flag. A program would therefore inherit the files as its output unless the
    // opener redirects it.
    const int outFile = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int errFile = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_TRUE(savedOut >= 0 && savedErr >= 0 && outFile >= 0 && errFile >= 0);
    ::dup2(outFile, STDOUT_FILENO);
    ::dup2(errFile, STDERR_FILENO);
    // Results are kept in variables and checked after the streams are restored. A failed assertion
    // in between would print into the files, and an ASSERT would return with the output still
    // redirected.
    bool opened = false;
    bool ended = false;
    {
        PosixUrlOpener opener(diagnostics, LinkFallback{kMarket, kWeb});
        opener.OpenUrl(kStoreLink);
        opened = WaitFor([this] { return fs::exists(Record()); });
        ended = WaitFor([] { return ChildrenOfThisProcess().empty(); });
    }
    std::fflush(nullptr);
    ::dup2(savedOut, STDOUT_FILENO);
    ::dup2(savedErr, STDERR_FILENO);
    for (const int fd : {savedOut, savedErr, outFile, errFile}) {
        ::close(fd);
    }
    ASSERT_TRUE(opened) << "xdg-open never ran";
    ASSERT_TRUE(ended) << "the programs did not end";
    // Shows that the query ran as well; the silence of a program that never started would prove
    // nothing.
    EXPECT_TRUE(fs::exists(Program("xdg-mime.asked")));
    EXPECT_EQ(ReadBytes(out), "");
    EXPECT_EQ(ReadBytes(err), "");
}

TEST_F(UrlOpenerTest, AProgramThatCannotStartOrFailsIsOneLine) {
    const fs::path notExecutable = temp.Path() / "plain-file";
    WriteBytes(notExecutable, "#!/bin/sh\n");
    // Without any execute bit even root cannot start the file, so this case holds for whoever runs
    // the tests.
    fs::permissions(notExecutable, fs::perms(0644));
    // The first three cannot start: a bare name not on PATH, a path to nothing, and a file without
    // execute permission. The last one starts and then fails with the status set below.
    const struct {
        std::string program;
        std::string why;
    } cases[] = {
        {"snapsum-no-such-program", "cannot start snapsum-no-such-program"},
        {(temp.Path() / "absent").string(), "cannot start " + (temp.Path() / "absent").string()},
        {notExecutable.string(), "cannot start " + notExecutable.string()},
        {"xdg-open", "xdg-open exited with status 4"},
    };
    SetStatus("xdg-open", 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        diagnostics.Clear();
        PosixUrlOpener opener(diagnostics, {}, LinkPrograms{c.program, "xdg-mime"});
        opener.OpenUrl("https://example.com/");
        // The failure is reported from another thread, possibly after OpenUrl has returned, so the
        // line has to be waited for.
        const std::vector<std::string> lines = diagnostics.Await(1);
        ASSERT_EQ(lines.size(), 1u);
        // A position of 0 means the line begins with this text; whatever detail follows the reason
        // is left open.
        EXPECT_EQ(lines[0].find("cannot open the link \"https://example.com/\": " + c.why), 0u)
            << lines[0];
        EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    }
}

TEST_F(UrlOpenerTest, LinksThatCouldBeMisreadAreNotHandedOver) {
    PosixUrlOpener opener(diagnostics);
    for (const std::string url : {"", "--help", "-h", "https://example.com/\nsecond line"}) {
        SCOPED_TRACE(url);
        diagnostics.Clear();
        opener.OpenUrl(url);
        // Read without waiting, so a refusal must be reported before OpenUrl returns.
        const std::vector<std::string> lines = diagnostics.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("not opening"), std::string::npos) << lines[0];
        // The last link holds a newline itself, which must not reach the report as it is.
        EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(Record()));
}

TEST(StderrSinks, WriteOneLineEach) {
    StderrDiagnostics diagnostics;
    StderrLog log;
    ::testing::internal::CaptureStderr();
    diagnostics.Report("cannot read the store");
    log.Info("Best Score: 12");
    // Diagnostics carry the "snapsum: " prefix and log lines do not; each sink adds its own
    // newline.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "snapsum: cannot read the store\nBest Score: 12\n");
}

}  // namespace
}  // namespace snapsum
