// Fuzz target: the bytes as a script for `snapsum script`, played on a fresh session (in-memory
// store, seed 7). The first byte chooses the ads: % 3 gives 0 none, 1 the simulated network
// filling every load after 1 s, 2 the simulated network filling half its loads after 0.25 s; the
// rest is the script. Waits are held to 60 frames so one input plays in moments.
//
// What must hold: the status is 0 or 2; 2 comes with exactly one error line and 0 with none;
// every line on standard output is JSON; every diagnostic is one line.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "app/scripted/script.h"
#include "app/session/game_session.h"
#include "fail.h"

namespace {

using snapsum::fuzz::Fail;

constexpr int kMaxWaitFrames = 60;
// The longest error line: two words of the script shown cut short, escaped, and the message.
constexpr std::size_t kMaxErrorLength = 2048;

snapsum::SessionOptions Options(std::uint8_t choice) {
    snapsum::SessionOptions options;
    options.seed = 7;
    switch (choice % 3) {
        case 1:
            options.adNetwork = snapsum::SessionOptions::AdNetwork{1.0, 1.0};
            break;
        case 2:
            options.adNetwork = snapsum::SessionOptions::AdNetwork{0.25, 0.5};
            break;
        default:
            break;
    }
    return options;
}

void CheckStatus(int status, const std::string& err) {
    if (status == 0) {
        if (!err.empty()) {
            Fail("a script that played through reported an error", err);
        }
        return;
    }
    if (status != 2) {
        Fail("the status is neither 0 nor 2", std::to_string(status));
    }
    const bool oneLine = !err.empty() && err.find('\n') == err.size() - 1;
    if (!oneLine || !err.starts_with("snapsum: line ") || err.size() > kMaxErrorLength) {
        Fail("a refused script did not get one short error line", err);
    }
}

void CheckOutput(const std::string& out) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (!nlohmann::json::accept(line)) {
            Fail("a line of the output is not JSON", line);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    snapsum::MemoryAudio audio;
    snapsum::RecordingUrlOpener urls;
    snapsum::RecordingLog log;
    snapsum::RecordingDiagnostics diagnostics;
    snapsum::MemoryStore store;
    const auto session =
        snapsum::GameSession::Create(Options(data[0]), {store, audio, urls, log, diagnostics});

    std::istringstream script(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        snapsum::RunScriptLines(*session, script, out, err, snapsum::ScriptLimits{kMaxWaitFrames});
    CheckStatus(status, err.str());
    CheckOutput(out.str());
    for (const std::string& line : diagnostics.lines) {
        if (line.find('\n') != std::string::npos) {
            Fail("a diagnostic is more than one line", line);
        }
    }
    return 0;
}
