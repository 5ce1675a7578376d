/*
 * Puts something in the way of StateFile::Write in a real temporary directory, then judges the
 * write by the bytes on disk and the diagnostic lines it left. One suite plants a link or a FIFO
 * at the temporary name, and the write has to get past it. The other puts a directory at the
 * temporary or the final name, and the write has to fail with a single line. Both take their paths
 * from one fixture. The first suite writes in a child process and hands its findings back as JSON,
 * while the second writes in the test's own process.
 */
#include "platform/posix/state_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fixtures/child_run.h"
#include "fixtures/temp_dir.h"
#include "platform/posix/unique_fd.h"

namespace snapsum {
namespace {

namespace fs = std::filesystem;
using fixtures::ChildRun;
using fixtures::Findings;
using fixtures::ReadBytes;
using fixtures::RunInChild;
using fixtures::TempDir;
using fixtures::WriteBytes;

class StateFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(temp.Path().empty()) << "no temporary directory"; }

    fs::path File() const { return temp.Path() / "state.json"; }
    // Has to be the name StateFile itself writes to first. Otherwise what is planted here is in
    // nobody's way, and the check that it is gone afterwards fails.
    fs::path Temporary() const { return temp.Path() / "state.json.tmp"; }
    fs::path Target() const { return temp.Path() / "not the game's"; }

    TempDir temp;
    RecordingDiagnostics diagnostics;
};

// Something other than a regular file at the temporary file's name, left there or planted: the
// state is never written through a link, and never waits at a FIFO for a reader (the window
// would not open).
struct PlantedTemporary {
    // Also becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Returns the FIFO's reading end where the case has one, otherwise an empty UniqueFd.
    std::function<UniqueFd(const fs::path& at, const fs::path& target)> plant;
};

void PrintTo(const PlantedTemporary& planted, std::ostream* out) {
    *out << planted.name;
}

class PlantedTemporaryTest : public StateFileTest,
                             public ::testing::WithParamInterface<PlantedTemporary> {};

TEST_P(PlantedTemporaryTest, IsReplacedByAFreshFile) {
    WriteBytes(Target(), "someone else's bytes");
    // Run in a child process, bounded in time: the write may block for good at a FIFO.
    const ChildRun run = RunInChild([this]() {
        // Held open across the write: with a reader present, opening the FIFO for writing would
        // not block, and the state could vanish into it unnoticed.
        const UniqueFd reader = GetParam().plant(Temporary(), Target());
        // The fixture's diagnostics would be filled only in the child's copy of memory, so the
        // lines travel back in the JSON.
        RecordingDiagnostics seen;
        StateFile state(File(), seen);
        state.Write(R"({"panels":["Start"]})");
        char bytes[256];
        // The reader does not block, so an empty FIFO gives 0 or -1, and both are reported as 0.
        const ssize_t got = reader.Valid() ? ::read(reader.Get(), bytes, sizeof bytes) : 0;
        const nlohmann::json found = {{"lines", seen.lines}, {"intoFifo", got > 0 ? got : 0}};
        return Findings{false, found.dump()};
    });
    // Stops here on a run cut short, whose output need not be JSON.
    ASSERT_TRUE(run.finished) << "writing the state past a " << GetParam().name << ": "
                              << run.output;
    const auto found = nlohmann::json::parse(run.output);
    EXPECT_EQ(found["lines"], nlohmann::json::array());
    EXPECT_EQ(found["intoFifo"], 0) << "the state was written into the FIFO";
    EXPECT_EQ(ReadBytes(Target()), "someone else's bytes") << "written through the link";
    // symlink_status does not follow links, so a link moved to state.json fails here even though
    // it leads to a regular file.
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(File())));
    EXPECT_EQ(ReadBytes(File()), "{\"panels\":[\"Start\"]}\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(Temporary())));
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlantedTemporaryTest,
    ::testing::Values(PlantedTemporary{"LinkToAFile",
                                       [](const fs::path& at, const fs::path& target) {
                                           fs::create_symlink(target, at);
                                           return UniqueFd();
                                       }},
                      PlantedTemporary{"FifoNobodyReads",
                                       [](const fs::path& at, const fs::path&) {
                                           ::mkfifo(at.c_str(), 0644);
                                           return UniqueFd();
                                       }},
                      PlantedTemporary{"FifoWithAReader",
                                       [](const fs::path& at, const fs::path&) {
                                           ::mkfifo(at.c_str(), 0644);
                                           // Without O_NONBLOCK this open would itself wait for a
                                           // writer.
                                           return UniqueFd(::open(
                                               at.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
                                       }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A state file that cannot be written is one line, however many frames try; once a write has
// succeeded, the next failure is a line again.
struct Obstacle {
    const char* name;
    const char* in;  // the name a directory takes
};

void PrintTo(const Obstacle& obstacle, std::ostream* out) {
    *out << obstacle.name;
}

class StateObstacleTest : public StateFileTest, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(StateObstacleTest, IsOneLineUntilAWriteSucceeds) {
    const fs::path obstacle = temp.Path() / GetParam().in;
    // One object serves all nine writes, since whether a failure is reported depends on the writes
    // before it.
    StateFile state(File(), diagnostics);
    fs::create_directory(obstacle);
    for (int frame = 0; frame < 5; ++frame) {
        state.Write("{\"frame\":" + std::to_string(frame) + "}");
    }
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    // The path of state.json also begins that of state.json.tmp, so a line naming either passes.
    EXPECT_NE(diagnostics.lines[0].find(File().string()), std::string::npos)
        << diagnostics.lines[0];

    fs::remove(obstacle);
    state.Write(R"({"frame":5})");
    EXPECT_EQ(ReadBytes(File()), "{\"frame\":5}\n");
    EXPECT_EQ(diagnostics.lines.size(), 1u);

    // The successful write left a regular file here, and in the second case the directory needs
    // that very name.
    fs::remove(File());
    fs::create_directory(obstacle);
    for (int frame = 6; frame < 9; ++frame) {
        state.Write("{\"frame\":" + std::to_string(frame) + "}");
    }
    // Frames 0 to 4 gave one line, frame 5 none, and frames 6 to 8 one more.
    EXPECT_EQ(diagnostics.lines.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Writes, StateObstacleTest,
                         ::testing::Values(Obstacle{"DirectoryAtTheTemporaryFile",
                                                    "state.json.tmp"},
                                           Obstacle{"DirectoryAtTheStateFile", "state.json"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace snapsum
