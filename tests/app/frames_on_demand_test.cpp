// A window that sleeps when nothing is due must play the same game as one that draws every
// frame. Each script plays twice: once with a frame every 1/60 s, once with frames only when the
// scene's NextFrameDue() asks for one (the clock caught up in frames of at most 0.16 s to each
// time something is due), and the two print the same log and the same states. A component that
// counts on every frame but does not say so falls behind in the second run and fails this.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/scripted/script.h"
#include "app/scripted/session_flags.h"
#include "app/session/game_session.h"

namespace snapsum {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path kScripts = fs::path(SNAPSUM_SOURCE_DIR) / "tests" / "scripts";

// The flags of a "# snapsum script - FLAGS" first line; a draws file is found beside the script.
SessionFlags FlagsOf(const std::string& header) {
    std::istringstream words(header.substr(header.find(" - ") + 3));
    SessionFlags flags;
    for (std::string flag, value; words >> flag >> value;) {
        if (flag == "--seed") {
            flags.seed = value;
        } else if (flag == "--draws") {
            flags.drawsFile = (kScripts / value).string();
        } else if (flag == "--max-dt") {
            flags.maxDt = value;
        } else if (flag == "--ad-latency") {
            flags.adLatency = value;
        } else if (flag == "--ad-fill") {
            flags.adFill = value;
        }
    }
    return flags;
}

// What one run printed, a JSON value a line.
std::vector<Json> Play(const std::string& script, HeadlessRunner::Pace pace) {
    std::istringstream lines(script);
    std::string header;
    std::getline(lines, header);
    SessionOptions options;
    EXPECT_EQ(ReadSessionFlags(FlagsOf(header), options), "");
    MemoryStore store;
    MemoryAudio audio;
    RecordingUrlOpener urls;
    std::ostringstream out;
    std::ostringstream err;
    StreamDiagnostics diagnostics(err);
    JsonLog log(out);
    const auto session = GameSession::Create(options, {store, audio, urls, log, diagnostics});
    session->runner().SetPace(pace);
    std::istringstream rest(script);
    EXPECT_EQ(RunScriptLines(*session, rest, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    std::vector<Json> printed;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        printed.push_back(Json::parse(line));
    }
    return printed;
}

// Equal but for floating-point sums of frame times, which the two runs add up differently. The
// ads' cool-down is lowered by each frame's time until it is 0 or below, so what is left below 0
// is as long as the frame that ended it, and a sleeping window that wakes a hair short of its end
// takes one frame more: whether it is over is the game's, what is left once over is not.
void ExpectSame(const Json& every, const Json& onDemand, const std::string& where) {
    if (where.ends_with(".m_timeShowInter") && every.is_number() && onDemand.is_number() &&
        (every.get<double>() <= 0.0 || onDemand.get<double>() <= 0.0)) {
        EXPECT_EQ(every.get<double>() <= 0.0, onDemand.get<double>() <= 0.0)
            << where << ": the cool-down is over in one run only (" << every << " against "
            << onDemand << ")";
    } else if (every.is_number_float() || onDemand.is_number_float()) {
        ASSERT_TRUE(every.is_number() && onDemand.is_number()) << where;
        EXPECT_NEAR(every.get<double>(), onDemand.get<double>(), 1e-4) << where;
    } else if (every.is_object()) {
        ASSERT_TRUE(onDemand.is_object()) << where;
        ASSERT_EQ(every.size(), onDemand.size()) << where;
        for (auto it = every.begin(); it != every.end(); ++it) {
            ASSERT_TRUE(onDemand.contains(it.key())) << where << "." << it.key();
            ExpectSame(it.value(), onDemand.at(it.key()), where + "." + it.key());
        }
    } else if (every.is_array()) {
        ASSERT_TRUE(onDemand.is_array()) << where;
        ASSERT_EQ(every.size(), onDemand.size()) << where;
        for (std::size_t i = 0; i < every.size(); ++i) {
            ExpectSame(every[i], onDemand[i], where + "[" + std::to_string(i) + "]");
        }
    } else {
        EXPECT_EQ(every, onDemand) << where;
    }
}

void ExpectSamePlay(const std::string& script) {
    const std::vector<Json> every = Play(script, HeadlessRunner::Pace::everyFrame);
    const std::vector<Json> onDemand = Play(script, HeadlessRunner::Pace::onDemand);
    ASSERT_EQ(every.size(), onDemand.size());
    for (std::size_t i = 0; i < every.size(); ++i) {
        ExpectSame(every[i], onDemand[i], "line " + std::to_string(i + 1));
        if (::testing::Test::HasFailure()) {
            return;  // the first line that differs says it all
        }
    }
}

class RecordedScriptOnDemandTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordedScriptOnDemandTest, PrintsWhatAFrameEvery60thOfASecondPrints) {
    std::ifstream file(kScripts / (GetParam() + ".txt"));
    ASSERT_TRUE(file) << GetParam();
    ExpectSamePlay(std::string(std::istreambuf_iterator<char>(file), {}));
}

INSTANTIATE_TEST_SUITE_P(Scripts, RecordedScriptOnDemandTest,
                         ::testing::Values("ads_fail", "ads_fill", "draws_replay", "long_waits",
                                           "swipes_levels"));

// The moments where per-frame work shows: a timed question running out, looked at right
// after, and a level button held across its 0.15 s. (The ads' cool-down is in ads_fill.)
TEST(FramesOnDemandTest, ATimeOutAndHeldLevelPressesLandOnTheSameFrames) {
    // 3 + 4 on button 2, 1 + 2 + 3 on button 0, then a timed product left to run out; no ad
    // fills, so nothing else counts on every frame meanwhile.
    ExpectSamePlay(
        "# snapsum script - --draws draws_replay.draws --ad-fill never --ad-latency 0.5\n"
        "wait 0.6\n"
        "tap Start/StartButton\n"
        "wait 0.3\n"
        "press LevelSelect/Strip/Page1/Card/Button\n"
        "wait 0.1\n"
        "state\n"
        "wait 0.1\n"
        "release LevelSelect/Strip/Page1/Card/Button\n"
        "state\n"
        "press LevelSelect/Strip/Page1/Card/Button\n"
        "wait 0.1\n"
        "release LevelSelect/Strip/Page1/Card/Button\n"
        "wait 0.3\n"
        "tap Play/Answers/2\n"
        "wait 0.65\n"
        "tap Play/Answers/0\n"
        "wait 0.65\n"
        "state\n"
        "wait 4.9\n"
        "state\n"
        "wait 0.2\n"
        "state\n"
        "wait 0.6\n"
        "state\n"
        "wait 9\n"
        "state\n");
}

}  // namespace
}  // namespace snapsum
