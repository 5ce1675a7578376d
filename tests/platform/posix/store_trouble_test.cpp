// The real program beating its best with its store in trouble: a data directory it may not
// write, a full disk, a store.json replaced by garbage. The game plays on, says what went wrong
// in one line each time, and never loses what the disk held.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "fixtures/game_process.h"

namespace snapsum {
namespace {

namespace fs = std::filesystem;
using fixtures::BeatTheBest;
using fixtures::ChildProcess;
using fixtures::Joined;
using fixtures::kRunLimit;
using fixtures::PlayArgs;
using fixtures::StoreOnDisk;

constexpr const char* kNobody = "65534";

class StoreTroubleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(fixtures::SnapsumBinary().empty()) << "SNAPSUM_BINARY is not set";
        ASSERT_FALSE(files.Path().empty()) << "no temporary directory";
    }

    struct Played {
        fixtures::ProcessEnd end;
        std::vector<std::string> errors;
        std::vector<int> bests;
    };

    // Plays `games` games beating the best from `from`, the program's command line after
    // `wrapper` (a program that runs it, or nothing).
    Played Play(const fs::path& data, int from, int games,
                const std::vector<std::string>& wrapper = {},
                const std::vector<std::string>& env = {}) const {
        return Play(data, BeatTheBest(from, games), wrapper, env);
    }

    Played Play(const fs::path& data, const fixtures::BeatingPlay& play,
                const std::vector<std::string>& wrapper = {},
                const std::vector<std::string>& env = {}) const {
        std::vector<std::string> args = wrapper;
        auto game = PlayArgs(play, files.Path(), "game", data);
        game[0] = binary;
        args.insert(args.end(), game.begin(), game.end());
        const fs::path dir = files.Path();
        for (const char* name : {"game.txt", "game.draws"}) {
            fs::permissions(dir / name, fs::perms(0644));  // for whoever the wrapper runs it as
        }
        ChildProcess run(args, {dir / "game.txt", dir / "game.out", dir / "game.err"}, env);
        if (!run.Started()) {
            ADD_FAILURE() << run.Problem();
        }
        const fixtures::ProcessEnd end = run.Wait(kRunLimit);
        return {end, fixtures::Lines(dir / "game.err"),
                fixtures::ReadReportedBests(dir / "game.out").bests};
    }

    // What is wrong when `command` runs under `wrapper`, or nothing.
    std::string RunAs(const std::vector<std::string>& wrapper,
                      const std::vector<std::string>& command) const {
        std::vector<std::string> args = wrapper;
        args.insert(args.end(), command.begin(), command.end());
        const fs::path dir = files.Path();
        ChildProcess probe(args, {"/dev/null", dir / "probe.out", dir / "probe.err"});
        const fixtures::ProcessEnd end = probe.Wait(kRunLimit);
        if (end.ExitedWith(0)) {
            return "";
        }
        return probe.Problem() + " " + end.Describe() + ": " +
               Joined(fixtures::Lines(dir / "probe.err"));
    }

    fixtures::TempDir files;
    std::string binary = fixtures::SnapsumBinary();
};

// The names, bytes and identity of everything in a directory and of the directory itself.
using Snapshot = std::vector<std::tuple<std::string, std::string, ino_t, mode_t, off_t, long>>;

Snapshot TakeSnapshot(const fs::path& dir) {
    Snapshot snapshot;
    std::vector<std::string> names = fixtures::Entries(dir);
    names.insert(names.begin(), ".");
    for (const std::string& name : names) {
        struct stat info {};
        ::lstat((dir / name).c_str(), &info);
        const std::string bytes = S_ISREG(info.st_mode) ? fixtures::ReadBytes(dir / name) : "";
        snapshot.emplace_back(name, bytes, info.st_ino, info.st_mode, info.st_size,
                              info.st_mtim.tv_nsec + 1'000'000'000L * info.st_mtim.tv_sec);
    }
    return snapshot;
}

// Each save the game tried was refused: one line for each, naming the file and `why`.
void ExpectOneLinePerFailedSave(const std::vector<std::string>& errors, std::size_t saves,
                                const fs::path& data, const std::string& why) {
    EXPECT_EQ(errors.size(), saves) << Joined(errors);
    for (const std::string& line : errors) {
        EXPECT_TRUE(line.starts_with("snapsum: could not save \"Best Score\"")) << line;
        EXPECT_NE(line.find((data / "store.json").string()), std::string::npos) << line;
        EXPECT_NE(line.find(why), std::string::npos) << line;
    }
}

// Root writes anywhere, so as root the game runs as nobody, who may read the directory and
// the files a root game saved there, but write none of it.
TEST_F(StoreTroubleTest, AReadOnlyDataDirectoryIsLeftAsItIsWhileTheGamePlaysOn) {
    const fs::path data = files.Path() / "data";
    ASSERT_TRUE(fixtures::PlaysCleanly(files.Path(), data, 0, 3));
    std::vector<std::string> asNobody;
    if (::geteuid() == 0) {
        asNobody = {"setpriv", std::string("--reuid=") + kNobody, std::string("--regid=") + kNobody,
                    "--clear-groups"};
        fs::permissions(files.Path(), fs::perms(0755));
        fs::permissions(data, fs::perms(0755));
        for (const std::string& name : fixtures::Entries(data)) {
            fs::permissions(data / name, fs::perms(0644));
        }
        if (const std::string problem = RunAs(asNobody, {"true"}); !problem.empty()) {
            GTEST_SKIP() << "cannot run a program as uid 65534 here: " << problem;
        }
        // The build folder may be closed to others; a copy of the program is not.
        if (!RunAs(asNobody, {"test", "-x", binary}).empty()) {
            fs::copy_file(binary, files.Path() / "snapsum");
            binary = (files.Path() / "snapsum").string();
        }
    } else {
        fs::permissions(data, fs::perms(0555));
    }
    const Snapshot before = TakeSnapshot(data);

    const Played played = Play(data, 3, 3, asNobody);

    EXPECT_TRUE(played.end.ExitedWith(0)) << played.end.Describe();
    EXPECT_EQ(played.bests, (std::vector<int>{4, 5, 6})) << "the game keeps its best in memory";
    ExpectOneLinePerFailedSave(played.errors, 3, data, "Permission denied");
    EXPECT_EQ(TakeSnapshot(data), before);
}

// The disk fills up under a game whose store.json holds a best of 2: the file stays as it was
// and the game plays on.
struct FullDisk {
    const char* name;
    // Makes the data directory's disk full and returns how to run the game on it, or sets
    // `skip` to why it cannot here.
    std::function<std::vector<std::string>(const fs::path& data, std::string& skip)> fill;
    std::vector<std::string> env;
};

void PrintTo(const FullDisk& disk, std::ostream* out) {
    *out << disk.name;
}

// Unmounts what the test mounted, whatever happens to the test.
class Mount {
public:
    explicit Mount(fs::path at) : at_(std::move(at)) {}
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    ~Mount() {
        if (mounted_) {
            ::umount2(at_.c_str(), MNT_DETACH);
        }
    }
    // Why a tmpfs of `size` cannot be mounted, or nothing.
    std::string Tmpfs(const std::string& size) {
        fs::create_directories(at_);
        const std::string options = "size=" + size + ",mode=0755";
        if (::mount("tmpfs", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            return std::string("cannot mount a tmpfs (") + std::strerror(errno) +
                   "); it takes root with CAP_SYS_ADMIN. WritesFailAsOnAFullDisk still runs";
        }
        mounted_ = true;
        return "";
    }

private:
    fs::path at_;
    bool mounted_ = false;
};

class StoreFullDiskTest : public StoreTroubleTest, public ::testing::WithParamInterface<FullDisk> {
protected:
    fs::path Disk() const { return files.Path() / "disk"; }
    Mount mount{Disk()};
};

TEST_P(StoreFullDiskTest, KeepsTheOldFileAndTheGamePlaysOn) {
    const FullDisk& disk = GetParam();
    const fs::path data = Disk() / "data";
    std::string skip;
    if (disk.name == std::string("OnAFullTmpfs")) {
        skip = mount.Tmpfs("64k");
    }
    if (!skip.empty()) {
        GTEST_SKIP() << skip;
    }
    ASSERT_TRUE(fixtures::PlaysCleanly(files.Path(), data, 0, 2));
    const std::string stored = fixtures::ReadBytes(data / "store.json");
    const std::vector<std::string> wrapper = disk.fill(data, skip);
    if (!skip.empty()) {
        GTEST_SKIP() << skip;
    }

    const Played played = Play(data, 2, 3, wrapper, disk.env);

    EXPECT_TRUE(played.end.ExitedWith(0)) << played.end.Describe();
    EXPECT_EQ(played.bests, (std::vector<int>{3, 4, 5})) << "the game keeps its best in memory";
    ExpectOneLinePerFailedSave(played.errors, 3, data, "No space left on device");
    EXPECT_EQ(fixtures::ReadBytes(data / "store.json"), stored);
    EXPECT_EQ(fixtures::Entries(data), (std::vector<std::string>{"store.json", "store.lock"}))
        << "a failed save leaves no temporary file";
}

std::vector<std::string> FillTmpfs(const fs::path& data, std::string& skip) {
    const fs::path filler = data.parent_path() / "filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string block(4096, 'x');
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    if (fd < 0 || errno != ENOSPC) {
        skip = std::string("cannot fill the tmpfs: ") + std::strerror(errno);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return {};
}

// Every write to the store's temporary file fails as a full disk's would, by strace.
std::vector<std::string> FailTemporaryWrites(const fs::path& data, std::string& skip) {
    skip = fixtures::StraceProblem(data.parent_path());
    return {"strace",
            "-f",
            "-o",
            "/dev/null",
            "-P",
            fs::canonical(data).string() + "/store.json.tmp",
            "--inject=write:error=ENOSPC"};
}

INSTANTIATE_TEST_SUITE_P(Disks, StoreFullDiskTest,
                         ::testing::Values(FullDisk{"OnAFullTmpfs", FillTmpfs, {}},
                                           FullDisk{"WritesFailAsOnAFullDisk", FailTemporaryWrites,
                                                    fixtures::WithoutLeakChecks()}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(StoreTroubleTest, GarbageInPlaceOfTheStoreIsKeptAsideByteForByteAndPlayStartsFromZero) {
    const fs::path data = files.Path() / "data";
    ASSERT_TRUE(fixtures::PlaysCleanly(files.Path(), data, 0, 3));
    constexpr char kGarbage[] = "{\"Best Score\": 3\0\xff\xfe garbage\r\n";
    const std::string garbage(kGarbage, sizeof kGarbage - 1);
    fixtures::WriteBytes(data / "store.json", garbage);

    const Played played = Play(data, 0, 2);

    EXPECT_TRUE(played.end.ExitedWith(0)) << played.end.Describe();
    EXPECT_EQ(played.bests, (std::vector<int>{1, 2}));
    const auto entries = fixtures::Entries(data);
    ASSERT_EQ(entries.size(), 3u) << ::testing::PrintToString(entries);
    const std::string kept = entries[1];
    EXPECT_TRUE(kept.starts_with("store.json.corrupt-")) << kept;
    EXPECT_EQ(fixtures::ReadBytes(data / kept), garbage);
    ASSERT_EQ(played.errors.size(), 1u) << Joined(played.errors);
    EXPECT_NE(played.errors[0].find("kept it as " + (data / kept).string()), std::string::npos)
        << played.errors[0];
    const StoreOnDisk store = fixtures::ReadStore(data);
    EXPECT_EQ(store.kind, StoreOnDisk::Kind::Whole) << store.Describe();
    EXPECT_EQ(store.best, 2);
}

// The values of tests/fixtures/stored_values.txt, which the page's store plays too
// (store_test.mjs).
struct StoredCase {
    std::string value;        // as the text of store.json's value
    std::optional<int> best;  // the best the game reads, or nothing for a value set aside
};

std::vector<StoredCase> StoredValues() {
    std::ifstream table(fs::path(SNAPSUM_SOURCE_DIR) / "tests" / "fixtures" / "stored_values.txt");
    std::vector<StoredCase> cases;
    for (std::string line; std::getline(table, line);) {
        const std::size_t gap = line.find_last_of(' ');
        if (line.empty() || line[0] == '#' || gap == std::string::npos) {
            continue;
        }
        const std::string outcome = line.substr(gap + 1);
        std::string value = line.substr(0, line.find_last_not_of(' ', gap) + 1);
        cases.push_back({std::move(value),
                         outcome == "aside" ? std::nullopt : std::optional(std::stoi(outcome))});
    }
    return cases;
}

// A best the game cannot read is kept aside, with the file it is in, in one line, and the game
// plays as if there were none: it starts from 0, and the best it beats is stored. One it reads
// is kept and played from.
TEST_F(StoreTroubleTest, AStoredBestTheGameCannotReadIsKeptAsideAndPlayGoesOnWithoutIt) {
    const std::vector<StoredCase> cases = StoredValues();
    ASSERT_EQ(cases.size(), 5u) << "tests/fixtures/stored_values.txt";
    fixtures::BeatingPlay play = BeatTheBest(0, 1);
    play.script = "state\n" + play.script;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const StoredCase& stored = cases[i];
        SCOPED_TRACE("a stored best of " + stored.value);
        const fs::path data = files.Path() / ("data" + std::to_string(i));
        fs::create_directories(data);
        const std::string text = "{\"Best Score\": " + stored.value + "}\n";
        fixtures::WriteBytes(data / "store.json", text);

        const Played played = Play(data, play);

        EXPECT_TRUE(played.end.ExitedWith(0)) << played.end.Describe();
        EXPECT_EQ(played.bests, (std::vector<int>{stored.best.value_or(0), 1}));
        const StoreOnDisk store = fixtures::ReadStore(data);
        EXPECT_EQ(store.kind, StoreOnDisk::Kind::Whole) << store.Describe();
        EXPECT_EQ(store.best, 1);
        const auto entries = fixtures::Entries(data);
        if (stored.best) {
            EXPECT_EQ(played.errors, std::vector<std::string>{});
            EXPECT_EQ(entries, (std::vector<std::string>{"store.json", "store.lock"}));
            continue;
        }
        ASSERT_EQ(entries.size(), 3u) << ::testing::PrintToString(entries);
        const std::string kept = entries[1];
        EXPECT_TRUE(kept.starts_with("store.json.corrupt-")) << kept;
        EXPECT_EQ(fixtures::ReadBytes(data / kept), text);
        ASSERT_EQ(played.errors.size(), 1u) << Joined(played.errors);
        EXPECT_TRUE(played.errors[0].starts_with("snapsum: the store file " +
                                                 (data / "store.json").string()))
            << played.errors[0];
        EXPECT_NE(played.errors[0].find("kept it as " + (data / kept).string()), std::string::npos)
            << played.errors[0];
    }
}

}  // namespace
}  // namespace snapsum
