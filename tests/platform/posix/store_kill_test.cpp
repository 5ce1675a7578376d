// The best score against a game killed at any moment: at random times while it beats its best
// many times a second, on entry to each system call of a save in turn, and with two copies
// saving at once. After every kill the store must be whole and hold the best from before the
// save in flight or the one that save was writing, never less.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <utility>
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
using fixtures::States;
using fixtures::StoreOnDisk;
using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

// Sees the game's saves through the data directory's events: a save opens store.lock first and
// closes it last. The test reads the events as they come, so it knows within microseconds when
// a save begins and whether one is under way.
class SaveWatch {
public:
    explicit SaveWatch(const fs::path& dir) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0 && ::inotify_add_watch(fd_, dir.c_str(), IN_OPEN | IN_CLOSE) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ < 0) {
            problem_ = "cannot watch " + dir.string() + ": " + std::strerror(errno);
        }
    }
    SaveWatch(const SaveWatch&) = delete;
    SaveWatch& operator=(const SaveWatch&) = delete;
    ~SaveWatch() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    const std::string& Problem() const { return problem_; }
    int Begun() {
        Read();
        return begun_;
    }
    bool Saving() {
        Read();
        return saving_;
    }
    // How long each finished save held the lock, as the test saw it.
    const std::vector<microseconds>& Spans() {
        Read();
        return spans_;
    }
    // Waits for the events until `done` holds or `limit` has passed; whether it held.
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return done();
            }
            // Wakes at the next event, or soon enough to see that `done` holds for another reason.
            pollfd ready{fd_, POLLIN, 0};
            ::poll(&ready, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 10)));
        }
        return true;
    }

private:
    void Read() {
        char buffer[4096];
        for (ssize_t got = 0; fd_ >= 0 && (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            const auto now = Clock::now();
            for (ssize_t at = 0; at < got;) {
                inotify_event event{};
                std::memcpy(&event, buffer + at, sizeof event);
                const std::string name(buffer + at + sizeof event, event.len);
                if (name.c_str() == std::string("store.lock")) {
                    if ((event.mask & IN_OPEN) != 0) {
                        ++begun_;
                        saving_ = true;
                        began_ = now;
                    }
                    if ((event.mask & IN_CLOSE) != 0 && saving_) {
                        saving_ = false;
                        spans_.push_back(std::chrono::duration_cast<microseconds>(now - began_));
                    }
                }
                at += static_cast<ssize_t>(sizeof event + event.len);
            }
        }
    }

    int fd_;
    std::string problem_;
    int begun_ = 0;
    bool saving_ = false;
    Clock::time_point began_;
    std::vector<microseconds> spans_;
};

class StoreKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(fixtures::SnapsumBinary().empty()) << "SNAPSUM_BINARY is not set";
        ASSERT_FALSE(files.Path().empty()) << "no temporary directory";
    }

    ChildProcess::Streams Streams(const std::string& stem, const fs::path& in) const {
        return {in, files.Path() / (stem + ".out"), files.Path() / (stem + ".err")};
    }
    fs::path Script(const std::string& stem) const { return files.Path() / (stem + ".txt"); }

    ::testing::AssertionResult PlaysCleanly(const fs::path& data, int from, int games) const {
        return fixtures::PlaysCleanly(files.Path(), data, from, games);
    }

    // How long a run takes to start and beat the best `games` times from nothing, and how long
    // a save holds the lock: the shortest run of three (the others met a busier machine) and
    // the median save. Zero when a run fails.
    struct Timing {
        microseconds life{};
        microseconds save{};
    };
    Timing TimeRuns(int games) const {
        Timing timing;
        std::vector<microseconds> saves;
        for (int run = 1; run <= 3; ++run) {
            const fs::path data = files.Path() / "timed";
            fs::remove_all(data);
            fs::create_directories(data);
            SaveWatch watch(data);
            const auto args =
                PlayArgs(BeatTheBest(0, games, States::AfterTheLast), files.Path(), "timed", data);
            const auto started = Clock::now();
            ChildProcess timed(args, Streams("timed", Script("timed")));
            const bool saved = watch.WaitFor(
                [&] { return static_cast<int>(watch.Spans().size()) == games || timed.Ended(); },
                kRunLimit);
            const bool ended = timed.Wait(kRunLimit).ExitedWith(0);
            const auto life = std::chrono::duration_cast<microseconds>(Clock::now() - started);
            if (!saved || !ended || fixtures::ReadStore(data).best != games ||
                watch.Spans().size() != static_cast<std::size_t>(games)) {
                return {};
            }
            timing.life = run == 1 ? life : std::min(timing.life, life);
            saves.insert(saves.end(), watch.Spans().begin(), watch.Spans().end());
        }
        std::nth_element(saves.begin(), saves.begin() + saves.size() / 2, saves.end());
        timing.save = saves[saves.size() / 2];
        return timing;
    }

    fixtures::TempDir files;
};

// What a killed run may leave: the store's own files only, and store.json absent (while nothing
// was ever saved) or whole, with a best the run could have written: the one it started from
// (`from`), never less, or one of its games' scores. On success `best` is the best held.
::testing::AssertionResult WholeAfterKill(const fs::path& data, int from, int games, int& best) {
    const auto strays = fixtures::StrayEntries(data);
    if (!strays.empty()) {
        return ::testing::AssertionFailure() << "the data directory holds " << Joined(strays);
    }
    const StoreOnDisk store = fixtures::ReadStore(data);
    if (store.kind == StoreOnDisk::Kind::Broken ||
        (store.kind == StoreOnDisk::Kind::Absent && from > 0)) {
        return ::testing::AssertionFailure()
               << "the store held a best of " << from << " and now there is " << store.Describe();
    }
    const int held = store.kind == StoreOnDisk::Kind::Whole ? store.best : 0;
    if (held < from || held > from + games) {
        return ::testing::AssertionFailure()
               << "a run from a best of " << from << " playing " << games
               << " games, each beating the last, left " << store.Describe();
    }
    best = held;
    return ::testing::AssertionSuccess();
}

std::uint64_t KillSeed() {
    if (const char* given = std::getenv("SNAPSUM_KILL_SEED")) {
        return std::stoull(given);
    }
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) | device();
}

// Each run beats the best from where the last one was killed, 20 games ahead, and is killed in
// one of two ways, drawn at random: at a random moment within the time a run takes to start
// and beat the best 5 times from nothing, or aimed, at a random moment within the time a save
// takes, once the first, second or third save has begun. The runs are timed again every 50
// kills, as the machine gets busier or quieter. A new data directory is begun when the best
// reaches 20, so that games stay short and saves frequent.
TEST_F(StoreKillTest, RandomKillsNeverBreakNorLowerTheStoredBest) {
    const std::uint64_t seed = KillSeed();
    SCOPED_TRACE("kill seed " + std::to_string(seed) +
                 "; replay with SNAPSUM_KILL_SEED=" + std::to_string(seed));
    std::mt19937_64 random(seed);
    constexpr int kKills = 200;
    constexpr int kGamesTimed = 4;
    constexpr int kGamesAhead = 20;
    constexpr int kNewDirectoryAt = 20;
    constexpr int kKillsTimed = 50;
    Timing timing;
    int timedAt = -1;
    std::bernoulli_distribution aimed(0.5);
    std::uniform_int_distribution<int> saveAimedAt(1, 2);
    std::uniform_real_distribution<double> moments(0.0, 1.0);

    int kills = 0;
    int killsInSaves = 0;
    int leftTemporary = 0;
    int directories = 0;
    fs::path data;
    int best = 0;
    bool temporaryLeft = false;
    for (int attempt = 1; kills < kKills; ++attempt) {
        ASSERT_LE(attempt, 2 * kKills) << "the runs keep ending before the kill";
        if (kills % kKillsTimed == 0 && timedAt != kills) {
            timing = TimeRuns(kGamesTimed);
            ASSERT_GT(timing.life.count(), 0)
                << "a timed run did not beat the best " << kGamesTimed << " times";
            timedAt = kills;
        }
        if (data.empty() || best >= kNewDirectoryAt) {
            // A file a killed save left must not stand in the way of the next save.
            if (temporaryLeft) {
                ASSERT_TRUE(PlaysCleanly(data, best, 1)) << "after the last kill in " << data;
            }
            data = files.Path() / ("data" + std::to_string(++directories));
            fs::create_directories(data);
            best = 0;
        }
        const auto args = PlayArgs(BeatTheBest(best, kGamesAhead, States::AfterTheLast),
                                   files.Path(), "killed", data);
        const bool aim = aimed(random);
        const int save = saveAimedAt(random);
        const double moment = moments(random);
        const microseconds delay(static_cast<std::int64_t>(
            moment * 1.5 * static_cast<double>((aim ? timing.save : timing.life).count())));
        SCOPED_TRACE("attempt " + std::to_string(attempt) + ", from a best of " +
                     std::to_string(best) + " in " + data.string() + ", killed " +
                     std::to_string(delay.count()) + " us after " +
                     (aim ? "save " + std::to_string(save) + " began" : "its start"));

        SaveWatch watch(data);
        ASSERT_EQ(watch.Problem(), "");
        ChildProcess game(args, Streams("killed", Script("killed")));
        ASSERT_TRUE(game.Started()) << game.Problem();
        if (aim) {
            ASSERT_TRUE(
                watch.WaitFor([&] { return watch.Begun() >= save || game.Ended(); }, kRunLimit))
                << "no save began in " << kRunLimit.count() << " ms";
        }
        std::this_thread::sleep_for(delay);
        killsInSaves += watch.Saving() ? 1 : 0;
        game.Kill();
        const fixtures::ProcessEnd end = game.Wait(kRunLimit);
        const auto errors = fixtures::Lines(files.Path() / "killed.err");
        EXPECT_EQ(errors, std::vector<std::string>{}) << "the run " << end.Describe();
        const int from = best;
        if (end.ExitedWith(0)) {
            ASSERT_EQ(fixtures::ReadStore(data).best, from + kGamesAhead) << "a run that ended";
            best = from + kGamesAhead;
            temporaryLeft = false;
            continue;
        }
        ASSERT_TRUE(end.KilledBy(SIGKILL)) << "the run " << end.Describe();
        ++kills;
        temporaryLeft = fs::exists(data / "store.json.tmp");
        leftTemporary += temporaryLeft ? 1 : 0;
        ASSERT_TRUE(WholeAfterKill(data, from, kGamesAhead, best));
    }
    ASSERT_TRUE(PlaysCleanly(data, best, 1)) << "after the last kill in " << data;
    std::cout << kills << " kills (seed " << seed << "), " << killsInSaves
              << " while a save held the lock, " << leftTemporary
              << " leaving store.json.tmp behind; " << directories
              << " data directories; last timed: a run of " << timing.life.count() / 1000
              << " ms, a save of " << timing.save.count() << " us\n";
}

// A system call the store makes, as one line of strace's output.
struct TracedCall {
    std::string name;
    int ordinal = 0;   // among this tracee's calls of that name on the store's paths, from 1
    std::string text;  // the call and its arguments, without the result
    std::string result;
};

std::string WithoutAddresses(const std::string& text) {
    static const std::regex kAddress("0x[0-9a-f]+");
    return std::regex_replace(text, kAddress, "0x?");
}

std::string TrimmedRight(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

struct Trace {
    std::vector<TracedCall> calls;
    std::vector<std::string> ends;  // strace's "+++ ... +++" lines
    int tracees = 0;
};

Trace ReadTrace(const fs::path& file) {
    Trace trace;
    std::map<std::string, std::map<std::string, int>> counts;  // tracee, call name: how many
    for (const std::string& line : fixtures::Lines(file)) {
        const std::size_t gap = line.find(' ');
        const std::string pid = line.substr(0, gap);
        const std::string rest = line.substr(line.find_first_not_of(' ', gap));
        if (rest.starts_with("+++") || rest.starts_with("---")) {
            trace.ends.push_back(rest);
            continue;
        }
        const std::size_t equals = rest.rfind(" = ");
        TracedCall call;
        call.name = rest.substr(0, rest.find('('));
        call.ordinal = ++counts[pid][call.name];
        call.text = WithoutAddresses(TrimmedRight(rest.substr(0, equals)));
        call.result = equals == std::string::npos ? "" : rest.substr(equals + 3);
        trace.calls.push_back(call);
    }
    trace.tracees = static_cast<int>(counts.size());
    return trace;
}

// Whether the last call of a killed run is `expected`, killed on entry: strace prints what it
// knew of the arguments then, which begins the line it printed for the whole call.
bool KilledAt(const Trace& killed, const TracedCall& expected) {
    if (killed.calls.empty() ||
        killed.ends != std::vector<std::string>{"+++ killed by SIGKILL +++"}) {
        return false;
    }
    const TracedCall& last = killed.calls.back();
    const std::string known = TrimmedRight(last.text.substr(0, last.text.find(" <unfinished")));
    return last.result == "?" && last.name == expected.name && expected.text.starts_with(known);
}

// One save the kills are aimed at: what the data directory holds before the game beats the
// best once, and the best before and after.
struct SaveCase {
    const char* name;
    bool storeBefore;      // a store with a best of 1 is there, or no directory at all
    bool killedWriteLeft;  // and a half-written store.json.tmp of a save killed earlier
};

void PrintTo(const SaveCase& save, std::ostream* out) {
    *out << save.name;
}

class StoreKillEachCallTest : public StoreKillTest, public ::testing::WithParamInterface<SaveCase> {
protected:
    // strace on the game, tracing only the calls on the store's paths (their file descriptors
    // included), so that the n-th call of a name is the n-th the store makes.
    std::vector<std::string> Traced(const fs::path& data, const fs::path& trace,
                                    const std::vector<std::string>& options,
                                    const std::vector<std::string>& game) const {
        std::vector<std::string> args = {"strace", "-f", "-o", trace.string()};
        for (const char* name : {"", "store.lock", "store.json", "store.json.tmp"}) {
            args.push_back("-P");
            args.push_back((*name == '\0' ? data : data / name).string());
        }
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), game.begin(), game.end());
        return args;
    }

    // The data directory as the case has it before the game.
    void Arrange(const fs::path& data, const fs::path& model) const {
        fs::remove_all(data);
        if (GetParam().storeBefore) {
            fs::copy(model, data);
        }
        if (GetParam().killedWriteLeft) {
            fixtures::WriteBytes(data / "store.json.tmp", "{\n    \"Best Sc");
        }
    }
};

// Each call the store makes in the run, from reading the file at launch to releasing the lock
// after the save, is in turn the one the game is killed on. The store must then hold the best
// from before the save until the rename has been made, and the new one after it.
TEST_P(StoreKillEachCallTest, KillsOnEntryToEachSystemCallOfASave) {
    const SaveCase& c = GetParam();
    if (const std::string problem = fixtures::StraceProblem(files.Path()); !problem.empty()) {
        GTEST_SKIP() << problem;
    }
    // The trace's paths must be the ones the kernel reports for the file descriptors.
    const fs::path root = fs::canonical(files.Path());
    const fs::path model = root / "model";
    const fs::path data = root / "data";
    const int before = c.storeBefore ? 1 : 0;
    if (c.storeBefore) {
        ASSERT_TRUE(PlaysCleanly(model, 0, 1));
    }
    const auto game = PlayArgs(BeatTheBest(before, 1), root, "game", data);

    Arrange(data, model);
    ChildProcess tracing(Traced(data, root / "trace", {}, game), Streams("trace", Script("game")),
                         fixtures::WithoutLeakChecks());
    ASSERT_TRUE(tracing.Started()) << tracing.Problem();
    const fixtures::ProcessEnd traced = tracing.Wait(kRunLimit);
    ASSERT_TRUE(traced.ExitedWith(0)) << "the traced run " << traced.Describe() << ": "
                                      << Joined(fixtures::Lines(root / "trace.err"));
    ASSERT_EQ(fixtures::ReadStore(data).best, before + 1);
    const Trace trace = ReadTrace(root / "trace");
    ASSERT_EQ(trace.tracees, 1) << "the store's calls came from more than one thread";
    const auto rename = std::find_if(trace.calls.begin(), trace.calls.end(),
                                     [](const TracedCall& call) { return call.name == "rename"; });
    ASSERT_NE(rename, trace.calls.end()) << "no rename in the save";
    const auto renameAt = rename - trace.calls.begin();

    // A kill cannot lose what the page cache holds, a power cut can: the new file must reach
    // the disk before it replaces the old one, and the rename before the lock is released.
    const auto flushed = [&](auto first, auto last, const std::string& opened) {
        const auto open = std::find_if(trace.calls.begin(), trace.calls.end(), [&](const auto& x) {
            return x.name == "openat" && x.text.find(opened) != std::string::npos;
        });
        return open != trace.calls.end() &&
               std::any_of(first, last, [&open](const TracedCall& call) {
                   return call.text == "fsync(" + open->result + ")";
               });
    };
    EXPECT_TRUE(flushed(trace.calls.begin(), rename, "store.json.tmp\", O_WRONLY"))
        << "store.json.tmp is not flushed before the rename";
    EXPECT_TRUE(flushed(rename, trace.calls.end(), "O_DIRECTORY"))
        << "the directory is not flushed after the rename";

    for (std::size_t at = 0; at < trace.calls.size(); ++at) {
        const TracedCall& call = trace.calls[at];
        SCOPED_TRACE("killed on " + call.name + " #" + std::to_string(call.ordinal) + ": " +
                     call.text);
        Arrange(data, model);
        const std::string inject =
            "--inject=" + call.name + ":signal=KILL:when=" + std::to_string(call.ordinal);
        ChildProcess killed(Traced(data, root / "killed", {inject}, game),
                            Streams("killed", Script("game")), fixtures::WithoutLeakChecks());
        const fixtures::ProcessEnd end = killed.Wait(kRunLimit);
        ASSERT_TRUE(end.KilledBy(SIGKILL)) << "the run " << end.Describe();
        ASSERT_TRUE(KilledAt(ReadTrace(root / "killed"), call))
            << "the kill did not land on that call; the run's calls differ from the traced one's";

        const auto strays = fixtures::StrayEntries(data);
        EXPECT_EQ(strays, std::vector<std::string>{});
        const StoreOnDisk store = fixtures::ReadStore(data);
        const int expected = static_cast<std::ptrdiff_t>(at) <= renameAt ? before : before + 1;
        if (expected == 0) {
            EXPECT_EQ(store.kind, StoreOnDisk::Kind::Absent) << store.Describe();
        } else {
            EXPECT_EQ(store.kind, StoreOnDisk::Kind::Whole) << store.Describe();
            EXPECT_EQ(store.best, expected);
        }
        EXPECT_TRUE(PlaysCleanly(data, expected, 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, StoreKillEachCallTest,
                         ::testing::Values(SaveCase{"IntoANewDirectory", false, false},
                                           SaveCase{"OverAStore", true, false},
                                           SaveCase{"AfterAKilledSave", true, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Two copies beat the best at once on one data directory, one 24 times, one 30, while a third,
// launched before them, waits. Every look at the file finds it whole and never lower than
// before; at the end it holds the larger of the two bests, and the third copy's game, which
// beats only the best it read at launch, cannot bring it down.
TEST_F(StoreKillTest, TwoCopiesSavingAtOnceKeepTheLargerBest) {
    constexpr int kRounds = 3;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path data = files.Path() / ("shared" + std::to_string(round));

        auto lateArgs = PlayArgs(BeatTheBest(0, 1), files.Path(), "late", data);
        lateArgs[2] = "-";
        ChildProcess late(lateArgs, Streams("late", ""));
        ASSERT_TRUE(late.Started()) << late.Problem();
        late.Send("state\n");
        const fs::path lateOut = files.Path() / "late.out";
        ASSERT_TRUE(fixtures::PollUntil(
            [&] { return !fixtures::ReadReportedBests(lateOut).bests.empty() || late.Ended(); },
            kRunLimit))
            << "the waiting copy printed no state";
        ASSERT_EQ(fixtures::ReadReportedBests(lateOut).bests, std::vector<int>{0});

        const auto copyArgs = [&](const char* name, int games) {
            return PlayArgs(BeatTheBest(0, games, States::AfterTheLast), files.Path(), name, data);
        };
        ChildProcess first(copyArgs("first", 30), Streams("first", Script("first")));
        ChildProcess second(copyArgs("second", 24), Streams("second", Script("second")));
        ASSERT_TRUE(first.Started() && second.Started()) << first.Problem() << second.Problem();
        StoreOnDisk seen;
        std::string problem;
        const bool ended = fixtures::PollUntil(
            [&] {
                const bool done = first.Ended() && second.Ended();
                const StoreOnDisk now = fixtures::ReadStore(data);
                const bool lower = now.kind == StoreOnDisk::Kind::Absent
                                       ? seen.kind != StoreOnDisk::Kind::Absent
                                       : now.best < seen.best;
                if (problem.empty() && (now.kind == StoreOnDisk::Kind::Broken || lower)) {
                    problem = "after " + seen.Describe() + " the store held " + now.Describe();
                }
                seen = now;
                return done;
            },
            kRunLimit);
        ASSERT_TRUE(ended) << "the two copies were still playing after 30 s";
        EXPECT_EQ(problem, "");

        std::vector<int> bests;
        for (const auto& [name, copy] :
             {std::pair{"first", &first}, std::pair{"second", &second}}) {
            const std::string stem = name;
            EXPECT_EQ(copy->Wait(kRunLimit).Describe(), "exited with status 0") << stem;
            EXPECT_EQ(fixtures::Lines(files.Path() / (stem + ".err")), std::vector<std::string>{})
                << stem;
            const auto reported = fixtures::ReadReportedBests(files.Path() / (stem + ".out")).bests;
            ASSERT_EQ(reported.size(), 1u) << stem;
            bests.push_back(reported.back());
        }
        EXPECT_EQ(bests[0], 30) << "the copy that went furthest";
        EXPECT_GE(bests[1], 24);
        EXPECT_EQ(fixtures::ReadStore(data).best, std::max(bests[0], bests[1]));

        ASSERT_TRUE(late.Send(BeatTheBest(0, 1).script));
        late.CloseInput();
        EXPECT_EQ(late.Wait(kRunLimit).Describe(), "exited with status 0");
        EXPECT_EQ(fixtures::ReadReportedBests(lateOut).bests, (std::vector<int>{0, 30}))
            << "the waiting copy's game over must take up the best the others saved";
        EXPECT_EQ(fixtures::ReadStore(data).best, 30);
        EXPECT_EQ(fixtures::Lines(files.Path() / "late.err"), std::vector<std::string>{});
        EXPECT_EQ(fixtures::StrayEntries(data), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace snapsum
