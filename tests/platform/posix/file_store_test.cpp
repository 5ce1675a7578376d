#include "platform/posix/file_store.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <thread>
#include <tuple>
#include <vector>

#include "fixtures/child_run.h"
#include "fixtures/temp_dir.h"
#include "fixtures/utf8_cases.h"

namespace snapsum {
namespace {

namespace fs = std::filesystem;
using fixtures::ChildRun;
using fixtures::Findings;
using fixtures::ReadBytes;
using fixtures::RunInChild;
using fixtures::TempDir;
using fixtures::WriteBytes;
using Values = FileStore::Values;

class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(temp.Path().empty()) << "no temporary directory"; }

    const fs::path& Dir() const { return temp.Path(); }
    fs::path StoreFile() const { return Dir() / "store.json"; }

    Values OnDisk() const {
        const auto document = nlohmann::json::parse(ReadBytes(StoreFile()));
        return document.get<Values>();
    }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<fs::path> KeptAside() const {
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(Dir())) {
            if (entry.path().filename().string().starts_with("store.json.corrupt-")) {
                kept.push_back(entry.path());
            }
        }
        return kept;
    }

    TempDir temp;
    RecordingDiagnostics diagnostics;
};

TEST_F(FileStoreTest, ValuesSurviveReopening) {
    const Values written = {
        {"Best Score", 42},
        {"Mode", 3},
        {"Lowest", std::numeric_limits<std::int32_t>::min()},
        {"Highest", std::numeric_limits<std::int32_t>::max()},
        {"Điểm cao", 7},
        {"emoji 😀", -1},
    };
    {
        FileStore store(Dir(), diagnostics);
        store.SetInt("Mode", 1);
        for (const auto& [key, value] : written) {
            store.SetInt(key, value);
        }
        EXPECT_EQ(store.Contents(), written);
    }
    const FileStore reopened(Dir(), diagnostics);
    EXPECT_EQ(reopened.Contents(), written);
    EXPECT_EQ(reopened.GetInt("Best Score", 0), 42);
    EXPECT_EQ(reopened.GetInt("Never Set", 9), 9);
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST_F(FileStoreTest, WriteLeavesTheValueOnDiskAndNoTemporaryFile) {
    FileStore store(Dir(), diagnostics);
    store.SetInt("Best Score", 12);
    EXPECT_EQ(OnDisk(), (Values{{"Best Score", 12}}));
    store.SetInt("Best Score", 13);
    EXPECT_EQ(OnDisk(), (Values{{"Best Score", 13}}));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"store.json", "store.lock"}));
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST_F(FileStoreTest, MissingDirectoryIsCreatedOnFirstWrite) {
    const fs::path nested = Dir() / "data" / "snapsum";
    FileStore store(nested, diagnostics);
    EXPECT_FALSE(fs::exists(nested)) << "opening alone should not create anything";
    store.SetInt("Mode", 2);
    EXPECT_EQ(FileStore(nested, diagnostics).GetInt("Mode", 0), 2);
    EXPECT_TRUE(diagnostics.lines.empty());
}

TEST_F(FileStoreTest, TwoCopiesOnOneDirectoryKeepEachOthersKeys) {
    FileStore first(Dir(), diagnostics);
    FileStore second(Dir(), diagnostics);
    first.SetInt("Best Score", 5);
    second.SetInt("Best Score", 9);  // the later write of the same key wins
    second.SetInt("Mode", 1);
    first.SetInt("Sound", 0);  // must not put its stale "Best Score" back

    const Values expected = {{"Best Score", 9}, {"Mode", 1}, {"Sound", 0}};
    EXPECT_EQ(OnDisk(), expected);
    EXPECT_EQ(first.Contents(), expected);
    EXPECT_EQ(first.GetInt("Mode", -1), 1);
    EXPECT_TRUE(diagnostics.lines.empty());
}

// Copy A launches with best 5, copy B raises it to 10, then A's 7, which beats what A read at
// launch, must not bring it down, nor count as having risen. Neither does C's 10, equal to B's.
TEST_F(FileStoreTest, ARaisedValueNeverGoesDownWhicheverCopyWritesIt) {
    FileStore(Dir(), diagnostics).SetInt("Best Score", 5);
    FileStore first(Dir(), diagnostics);
    FileStore second(Dir(), diagnostics);
    FileStore third(Dir(), diagnostics);
    ASSERT_EQ(first.GetInt("Best Score", 0), 5);

    EXPECT_EQ(second.RaiseInt("Best Score", 10), (RaiseOutcome{10, true}));
    EXPECT_EQ(first.RaiseInt("Best Score", 7), (RaiseOutcome{10, false}));
    EXPECT_EQ(first.GetInt("Best Score", 0), 10);
    EXPECT_EQ(OnDisk(), (Values{{"Best Score", 10}}));
    EXPECT_EQ(third.RaiseInt("Best Score", 10), (RaiseOutcome{10, false}));

    EXPECT_EQ(second.RaiseInt("Best Score", 12), (RaiseOutcome{12, true}));
    EXPECT_EQ(OnDisk(), (Values{{"Best Score", 12}}));
    EXPECT_EQ(second.RaiseInt("New Key", -3), (RaiseOutcome{-3, true}));
    EXPECT_EQ(OnDisk(), (Values{{"Best Score", 12}, {"New Key", -3}}));
    EXPECT_TRUE(diagnostics.lines.empty());
}

// A raise whose write failed is kept for the run and written with the next save, and even then
// it cannot lower a larger value another copy stored in between.
TEST_F(FileStoreTest, ARaiseThatCouldNotBeSavedIsMergedByTheLargerValueLater) {
    FileStore(Dir(), diagnostics).SetInt("Best Score", 5);
    FileStore first(Dir(), diagnostics);
    fs::create_directory(Dir() / "store.json.tmp");  // the write cannot make its temporary file
    EXPECT_EQ(first.RaiseInt("Best Score", 7).kept, 7);
    fs::remove(Dir() / "store.json.tmp");
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_NE(diagnostics.lines[0].find("\"Best Score\""), std::string::npos)
        << diagnostics.lines[0];
    EXPECT_EQ(OnDisk(), (Values{{"Best Score", 5}}));

    FileStore(Dir(), diagnostics).RaiseInt("Best Score", 10);
    first.SetInt("Mode", 1);
    EXPECT_EQ(OnDisk(), (Values{{"Best Score", 10}, {"Mode", 1}}));
    EXPECT_EQ(first.GetInt("Best Score", 0), 10);

    fs::create_directory(Dir() / "store.json.tmp");
    EXPECT_EQ(first.RaiseInt("Best Score", 11).kept, 11);
    fs::remove(Dir() / "store.json.tmp");
    first.SetInt("Mode", 0);
    EXPECT_EQ(OnDisk(), (Values{{"Best Score", 11}, {"Mode", 0}}));
    EXPECT_EQ(diagnostics.lines.size(), 2u);
}

// The test plays another copy of the game that holds the lock while it writes. The store must
// wait for it, and only then read the file, so that the other copy's key survives.
TEST_F(FileStoreTest, AWriteWaitsForAnotherCopyHoldingTheLock) {
    FileStore store(Dir(), diagnostics);
    const int lockFd = ::open((Dir() / "store.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lockFd, 0);
    ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);

    std::atomic<bool> written = false;
    std::thread writer([&] {
        store.SetInt("Best Score", 21);
        written = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const bool finishedUnderTheLock = written;
    WriteBytes(StoreFile(), R"({"Mode": 4})");
    ::close(lockFd);
    writer.join();

    EXPECT_FALSE(finishedUnderTheLock) << "the store wrote while another copy held the lock";
    EXPECT_EQ(OnDisk(), (Values{{"Best Score", 21}, {"Mode", 4}}));
    EXPECT_EQ(store.GetInt("Mode", 0), 4);
    EXPECT_TRUE(diagnostics.lines.empty());
}

struct CorruptCase {
    const char* name;
    std::string bytes;
    const char* problem;  // a fragment the report must contain
};

void PrintTo(const CorruptCase& corrupt, std::ostream* out) {
    *out << corrupt.name;
}

class CorruptFileTest : public FileStoreTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptFileTest, IsReportedKeptAsideAndTheStoreStartsEmpty) {
    WriteBytes(StoreFile(), GetParam().bytes);
    FileStore store(Dir(), diagnostics);

    ASSERT_EQ(diagnostics.lines.size(), 1u);
    const std::string& line = diagnostics.lines.front();
    const std::vector<fs::path> kept = KeptAside();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(line.find(StoreFile().string()), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().problem), std::string::npos) << line;
    EXPECT_NE(line.find(kept.front().string()), std::string::npos) << line;
    EXPECT_EQ(ReadBytes(kept.front()), GetParam().bytes);
    EXPECT_TRUE(store.Contents().empty());
    EXPECT_EQ(store.GetInt("Best Score", 4), 4);

    store.SetInt("Mode", 2);
    EXPECT_EQ(OnDisk(), (Values{{"Mode", 2}}));
    EXPECT_EQ(ReadBytes(kept.front()), GetParam().bytes);
    EXPECT_EQ(diagnostics.lines.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorruptFileTest,
    ::testing::Values(
        CorruptCase{"Truncated", R"({"Best Score": 12,)", "is not JSON"},
        CorruptCase{"Empty", "", "is not JSON"}, CorruptCase{"Text", "best=12\n", "is not JSON"},
        CorruptCase{"Array", "[1, 2]", "not an object"},
        CorruptCase{"StringValue", R"({"Mode": "2"})", R"("Mode" that is not an integer)"},
        CorruptCase{"Fraction", R"({"Mode": 1.5})", "not an integer"},
        CorruptCase{"Boolean", R"({"Mode": true})", "not an integer"},
        CorruptCase{"AboveInt32", R"({"Best Score": 2147483648})", "outside the 32-bit range"},
        CorruptCase{"BelowInt32", R"({"Best Score": -2147483649})", "outside the 32-bit range"},
        CorruptCase{"HugeNumber", R"({"Best Score": 1e400})", "number too large"},
        CorruptCase{"HugeInteger", R"({"Best Score": 123456789012345678901})", "not an integer"},
        CorruptCase{"BadUtf8", "{\"\xff\": 1}", "is not JSON"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A store file that cannot be read is not corrupt: it is reported and left exactly as it is,
// name and all, and the game plays on with its values in memory.
struct UnreadableCase {
    const char* name;
    std::function<void(const fs::path& file)> arrange;
    const char* problem;  // a fragment every report must contain
    bool byItsMode;       // unreadable only through its mode, which some users read past
};

void PrintTo(const UnreadableCase& unreadable, std::ostream* out) {
    *out << unreadable.name;
}

constexpr uid_t kNobody = 65534;

// Runs `check` in a child process as a user whom a file's mode can keep out: the tests' own
// user, or nobody (uid 65534) when the tests run as root, who reads any file whatever its mode
// (root stays root where it cannot change user). A check still running after 30 seconds is
// killed and reported.
ChildRun RunAsOrdinaryUser(const std::function<Findings()>& check) {
    return RunInChild([&check]() {
        std::string stillRoot;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
             ::setresuid(kNobody, kNobody, kNobody) != 0)) {
            stillRoot = std::string("; cannot become uid 65534 (") + std::strerror(errno) + ")";
        }
        Findings findings = check();
        if (findings.skip) {
            findings.text += stillRoot;
        }
        return findings;
    });
}

// Enough of a file's identity to tell whether anything renamed, replaced or changed it.
auto Identity(const fs::path& path) {
    struct stat info {};
    const int result = ::lstat(path.c_str(), &info);
    return std::make_tuple(result, info.st_ino, info.st_mode, info.st_size, info.st_mtim.tv_sec,
                           info.st_mtim.tv_nsec);
}

class UnreadableFileTest : public FileStoreTest,
                           public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableFileTest, IsLeftAsItIsAndTheGamePlaysOnInMemory) {
    const UnreadableCase& c = GetParam();
    fs::permissions(Dir(), fs::perms::all);  // the child's user writes here too
    c.arrange(StoreFile());
    const auto before = Identity(StoreFile());
    ASSERT_EQ(std::get<0>(before), 0) << "no " << StoreFile();

    const ChildRun run = RunAsOrdinaryUser([&]() -> Findings {
        if (::access(Dir().c_str(), W_OK | X_OK) != 0) {
            return {true, "uid " + std::to_string(::geteuid()) + " cannot write in " +
                              Dir().string() + " (" + std::strerror(errno) + ")"};
        }
        if (c.byItsMode) {
            const int fd = ::open(StoreFile().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                return {true, "uid " + std::to_string(::geteuid()) +
                                  " reads a file whatever its mode, so none is unreadable by it"};
            }
        }
        RecordingDiagnostics seen;
        FileStore store(Dir(), seen);
        const std::size_t atLaunch = seen.lines.size();
        const std::int32_t raised = store.RaiseInt("Best Score", 7).kept;
        store.SetInt("Mode", 2);
        const nlohmann::json found = {{"atLaunch", atLaunch},
                                      {"raised", raised},
                                      {"contents", store.Contents()},
                                      {"lines", seen.lines}};
        return {false, found.dump()};
    });
    if (run.skipped) {
        GTEST_SKIP() << run.output;
    }
    ASSERT_TRUE(run.finished) << run.output;

    const auto found = nlohmann::json::parse(run.output);
    EXPECT_EQ(found["atLaunch"], 1) << run.output;
    EXPECT_EQ(found["raised"], 7);
    EXPECT_EQ(found["contents"].get<Values>(), (Values{{"Best Score", 7}, {"Mode", 2}}));
    const auto lines = found["lines"].get<std::vector<std::string>>();
    EXPECT_EQ(lines.size(), 3u) << "one at launch and one for each save";
    for (const std::string& line : lines) {
        EXPECT_NE(line.find(StoreFile().string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;
    }
    EXPECT_EQ(Identity(StoreFile()), before);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"store.json", "store.lock"}))
        << "nothing set aside, nothing left half-written";
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFileTest,
    ::testing::Values(UnreadableCase{"NoReadPermission",
                                     [](const fs::path& file) {
                                         WriteBytes(file, R"({"Best Score": 5})");
                                         fs::permissions(file, fs::perms::none);
                                     },
                                     "Permission denied", true},
                      UnreadableCase{"Directory",
                                     [](const fs::path& file) { fs::create_directory(file); },
                                     "not a regular file", false},
                      UnreadableCase{"Fifo",
                                     [](const fs::path& file) { ::mkfifo(file.c_str(), 0644); },
                                     "not a regular file", false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(FileStoreTest, EveryCorruptFileIsKeptAsideUnderItsOwnName) {
    const std::vector<std::string> garbage = {"first garbage", "second garbage", "third garbage"};
    WriteBytes(StoreFile(), garbage[0]);
    { const FileStore opened(Dir(), diagnostics); }
    WriteBytes(StoreFile(), garbage[1]);
    FileStore store(Dir(), diagnostics);
    store.SetInt("Mode", 1);
    // Another copy (or a person) spoils the file while this one runs; the next write finds it.
    WriteBytes(StoreFile(), garbage[2]);
    store.SetInt("Best Score", 3);

    EXPECT_EQ(diagnostics.lines.size(), 3u);
    std::vector<std::string> kept;
    for (const fs::path& path : KeptAside()) {
        kept.push_back(ReadBytes(path));
    }
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> expected = garbage;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(OnDisk(), (Values{{"Best Score", 3}, {"Mode", 1}}));
}

// A store that goes bad again and again does not fill the disk: of the files it set aside, the
// newest 8 are kept, the one just set aside always among them; older runs' go first, and a file
// of any other name is never touched.
TEST_F(FileStoreTest, KeepsOnlyTheNewestEightFilesItSetAside) {
    static_assert(kSetAsideKept == 8, "the README says 8");
    WriteBytes(Dir() / "store.json.corrupt-20200101-000000", "an old run's");
    WriteBytes(Dir() / "store.json.corrupt-20200101-000000-2", "an old run's second");
    WriteBytes(Dir() / "store.json.corrupt-notes", "a person's own");
    for (int i = 1; i <= 10; ++i) {
        WriteBytes(StoreFile(), "garbage " + std::to_string(i));
        const FileStore opened(Dir(), diagnostics);
        EXPECT_FALSE(fs::exists(StoreFile()));
    }

    EXPECT_EQ(diagnostics.lines.size(), 10u);
    std::vector<std::string> kept;
    for (const fs::path& path : KeptAside()) {
        kept.push_back(ReadBytes(path));
    }
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> expected = {"a person's own"};
    for (int i = 3; i <= 10; ++i) {
        expected.push_back("garbage " + std::to_string(i));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
}

// A file that cannot be moved aside must not be written over. Root may rename anything, so the
// rename is made to fail by a path that is just short enough for store.json and too long for
// the name it would be kept under.
TEST_F(FileStoreTest, ACorruptFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    fs::path dir = Dir();
    while (dir.string().size() < 4070 - 200) {
        dir /= std::string(200, 'd');
    }
    dir /= std::string(4070 - dir.string().size() - 1, 'd');
    ASSERT_EQ(dir.string().size(), 4070u);
    fs::create_directories(dir);
    const fs::path file = dir / "store.json";
    WriteBytes(file, "garbage");

    FileStore store(dir, diagnostics);
    store.SetInt("Mode", 1);

    ASSERT_EQ(diagnostics.lines.size(), 2u);
    for (const std::string& line : diagnostics.lines) {
        EXPECT_NE(line.find("cannot move it aside"), std::string::npos) << line;
    }
    EXPECT_EQ(ReadBytes(file), "garbage");
    EXPECT_EQ(store.GetInt("Mode", 0), 1);
}

// The store's lock or temporary file is a link, planted or left behind: a write must neither
// create nor change anything outside the data directory through it.
struct LinkCase {
    const char* name;
    const char* link;   // the store's own file that is a link
    bool targetExists;  // it points at a file, or at nothing yet
    bool saves;         // the write goes ahead past the link, or fails with one line naming it
};

void PrintTo(const LinkCase& link, std::ostream* out) {
    *out << link.name;
}

class LinkedFileTest : public FileStoreTest, public ::testing::WithParamInterface<LinkCase> {
protected:
    TempDir outside;
};

TEST_P(LinkedFileTest, IsNeverFollowedOutOfTheDataDirectory) {
    const LinkCase& c = GetParam();
    ASSERT_FALSE(outside.Path().empty());
    const fs::path target = outside.Path() / "not the game's";
    if (c.targetExists) {
        WriteBytes(target, "someone else's bytes");
    }
    fs::create_symlink(target, Dir() / c.link);

    FileStore store(Dir(), diagnostics);
    store.SetInt("Best Score", 3);

    if (c.targetExists) {
        EXPECT_EQ(ReadBytes(target), "someone else's bytes");
    } else {
        EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << "created through the link";
    }
    EXPECT_EQ(store.GetInt("Best Score", 0), 3);
    if (c.saves) {
        EXPECT_TRUE(diagnostics.lines.empty());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(StoreFile())));
        EXPECT_EQ(OnDisk(), (Values{{"Best Score", 3}}));
        EXPECT_EQ(Entries(), (std::vector<std::string>{"store.json", "store.lock"}));
    } else {
        ASSERT_EQ(diagnostics.lines.size(), 1u);
        const std::string& line = diagnostics.lines.front();
        EXPECT_NE(line.find((Dir() / c.link).string()), std::string::npos) << line;
        EXPECT_FALSE(fs::exists(fs::symlink_status(StoreFile())));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkedFileTest,
    ::testing::Values(LinkCase{"TemporaryToAFile", "store.json.tmp", true, true},
                      LinkCase{"TemporaryToNothing", "store.json.tmp", false, true},
                      LinkCase{"LockToAFile", "store.lock", true, false},
                      LinkCase{"LockToNothing", "store.lock", false, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Each way of making the write fail, and how to undo it. Root ignores permission bits, so the
// read-only directory only takes part when the tests run as someone else.
struct WriteObstacle {
    const char* name;
    std::function<fs::path(const fs::path& root)> arrange;  // returns the data directory
    std::function<void(const fs::path& root)> clear;
};

std::vector<WriteObstacle> WriteObstacles() {
    std::vector<WriteObstacle> obstacles = {
        {"data directory is a regular file",
         [](const fs::path& root) {
             WriteBytes(root / "data", "not a directory");
             return root / "data";
         },
         [](const fs::path& root) { fs::remove(root / "data"); }},
        {"data directory lies under a regular file",
         [](const fs::path& root) {
             WriteBytes(root / "file", "");
             return root / "file" / "data";
         },
         [](const fs::path& root) { fs::remove(root / "file"); }},
        {"lock file cannot be opened",
         [](const fs::path& root) {
             fs::create_directories(root / "data" / "store.lock");
             return root / "data";
         },
         [](const fs::path& root) { fs::remove(root / "data" / "store.lock"); }},
        {"temporary file cannot be created",
         [](const fs::path& root) {
             fs::create_directories(root / "data" / "store.json.tmp");
             return root / "data";
         },
         [](const fs::path& root) { fs::remove(root / "data" / "store.json.tmp"); }},
        // Runs out of room part way through the write, like a full disk.
        {"file size limit reached while writing",
         [](const fs::path& root) {
             fs::create_directories(root / "data");
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit limit{};
             ::getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = 16;
             ::setrlimit(RLIMIT_FSIZE, &limit);
             return root / "data";
         },
         [](const fs::path&) {
             rlimit limit{};
             ::getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = limit.rlim_max;
             ::setrlimit(RLIMIT_FSIZE, &limit);
             std::signal(SIGXFSZ, SIG_DFL);
         }},
    };
    if (::geteuid() != 0) {
        obstacles.push_back(
            {"read-only directory",
             [](const fs::path& root) {
                 fs::create_directories(root / "data");
                 fs::permissions(root / "data", fs::perms(0555));
                 return root / "data";
             },
             [](const fs::path& root) { fs::permissions(root / "data", fs::perms(0755)); }});
    }
    return obstacles;
}

TEST(FileStoreWriteFailure, IsReportedOnceAndTheValueKeptUntilAWriteSucceeds) {
    for (const WriteObstacle& obstacle : WriteObstacles()) {
        SCOPED_TRACE(obstacle.name);
        const TempDir temp;
        ASSERT_FALSE(temp.Path().empty());
        RecordingDiagnostics diagnostics;
        const fs::path dir = obstacle.arrange(temp.Path());
        FileStore store(dir, diagnostics);

        store.SetInt("Best Score", 77);
        const std::vector<std::string> reports = diagnostics.lines;
        const bool fileWritten = fs::exists(dir / "store.json");
        const bool temporaryLeft = fs::is_regular_file(dir / "store.json.tmp");
        obstacle.clear(temp.Path());  // before any check can print

        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("\"Best Score\""), std::string::npos) << reports[0];
        EXPECT_EQ(store.GetInt("Best Score", 0), 77);
        EXPECT_FALSE(fileWritten);
        EXPECT_FALSE(temporaryLeft);

        store.SetInt("Mode", 2);
        EXPECT_EQ(diagnostics.lines.size(), 1u);
        const Values expected = {{"Best Score", 77}, {"Mode", 2}};
        EXPECT_EQ(FileStore(dir, diagnostics).Contents(), expected);
    }
}

// A file another version of the game wrote may hold keys this one would never write: it is read
// whole, never set aside for them, and the keys survive this version's writes.
TEST_F(FileStoreTest, AFileWithKeysThisGameNeverWritesIsReadAndKeptThroughAWrite) {
    WriteBytes(StoreFile(), R"({"": 3, "Mo\u0001de": 1, "Best Score": 4})");
    FileStore store(Dir(), diagnostics);
    EXPECT_EQ(store.GetInt("Best Score", 0), 4);
    EXPECT_EQ(store.Contents().size(), 3u);
    store.SetInt("Mode", 0);
    EXPECT_EQ(OnDisk(), (Values{{"", 3},
                                {std::string("Mo\x01"
                                             "de"),
                                 1},
                                {"Best Score", 4},
                                {"Mode", 0}}));
    EXPECT_EQ(diagnostics.lines, std::vector<std::string>{});
    EXPECT_TRUE(KeptAside().empty());
}

TEST_F(FileStoreTest, KeysItCannotRepresentAreRefused) {
    const std::vector<std::string> refused = {
        "",
        "Best\nScore",
        "tab\there",
        std::string("nul\0key", 7),
        "del\x7f",
        "\xc2\x85",      // a C1 control character
        "\xff\xfe",      // not UTF-8 at all
        "\xc0\xaf",      // an overlong '/'
        "\xed\xa0\x80",  // a UTF-16 surrogate
        "\xe2\x82",      // cut short
    };
    FileStore store(Dir(), diagnostics);
    for (const std::string& key : refused) {
        diagnostics.lines.clear();
        store.SetInt(key, 1);
        EXPECT_EQ(store.RaiseInt(key, 2), (RaiseOutcome{2, false}));
        ASSERT_EQ(diagnostics.lines.size(), 2u) << ::testing::PrintToString(key);
        for (const std::string& line : diagnostics.lines) {
            EXPECT_NE(line.find("refusing"), std::string::npos) << line;
            EXPECT_TRUE(std::none_of(line.begin(), line.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
                << "the report must stay one printable line: " << ::testing::PrintToString(line);
        }
    }
    EXPECT_TRUE(store.Contents().empty());
    EXPECT_FALSE(fs::exists(StoreFile()));
}

// The edges of UTF-8: a key that is not well-formed or holds a control character is refused,
// and a report quotes it with every byte but printable ASCII escaped; a key it takes is quoted
// with only its quotes and backslashes escaped.
TEST_F(FileStoreTest, KeysAreJudgedAndQuotedAtTheEdgesOfUtf8) {
    FileStore store(Dir(), diagnostics);
    for (const fixtures::Utf8Case& c : fixtures::Utf8Cases()) {
        EXPECT_EQ(ProblemWithStoreKey(c.bytes), c.keyProblem) << c.quoted;
        diagnostics.lines.clear();
        if (!c.keyProblem.empty()) {
            store.SetInt(c.bytes, 1);
            EXPECT_EQ(diagnostics.lines, std::vector<std::string>{"refusing to store the key " +
                                                                  c.quoted + ": " + c.keyProblem});
            continue;
        }
        std::string problem;
        const std::string text = nlohmann::json{{c.bytes, "x"}}.dump();
        EXPECT_FALSE(ParseStoreText(text, problem)) << c.quoted;
        EXPECT_TRUE(problem.starts_with("has a value for " + c.quoted + " that ")) << problem;
    }
}

}  // namespace
}  // namespace snapsum
