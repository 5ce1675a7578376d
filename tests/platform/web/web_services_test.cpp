#include "platform/web/web_services.h"

#include <emscripten.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "services/mixer.h"

namespace snapsum {
namespace {

constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=";

// Links: the store's own opens as its web page, web links as they are, anything else (a script,
// a file, a line with control characters) not at all.
TEST(WebAddressOf, OpensOnlyWebAndStoreLinks) {
    struct Case {
        const char* url;
        const char* address;
    };
    const Case cases[] = {
        {"market://details?id=com.snapsum.game",
         "https://play.google.com/store/apps/details?id=com.snapsum.game"},
        {"https://example.org/a?b=c", "https://example.org/a?b=c"},
        {"http://example.org/", "http://example.org/"},
        {"market://details?id=", ""},
        {"market://search?q=snapsum", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"data:text/html,<b>x</b>", ""},
        {"https://example.org/\n", ""},
        {"https://example.org/\x7f", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebAddressOf(c.url, kStorePage), c.address) << c.url;
    }
}

TEST(WebUrlOpener, ReportsALinkItDoesNotOpen) {
    RecordingDiagnostics diagnostics;
    WebUrlOpener opener(diagnostics, kStorePage);
    opener.OpenUrl("javascript:alert(1)");
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_NE(diagnostics.lines[0].find("javascript:alert(1)"), std::string::npos);
}

// The store keeps what the page read at load; a raise keeps the larger, and a higher value
// another page stored is taken up, a lower one never.
TEST(IndexedDbStore, RaisesOnlyEverGoUp) {
    IndexedDbStore store;
    store.Preload("Best Score", StoredValue::Floating(5));
    EXPECT_EQ(store.GetInt("Best Score", 0), 5);
    EXPECT_EQ(store.RaiseInt("Best Score", 3), (RaiseOutcome{5, false}));
    EXPECT_EQ(store.RaiseInt("Best Score", 5), (RaiseOutcome{5, false}));
    EXPECT_EQ(store.RaiseInt("Best Score", 7), (RaiseOutcome{7, true}));
    store.Raised("Best Score", 6);
    EXPECT_EQ(store.GetInt("Best Score", 0), 7);
    store.Raised("Best Score", 9);
    EXPECT_EQ(store.GetInt("Best Score", 0), 9);
    store.Raised("Other", 2);
    EXPECT_EQ(store.GetInt("Other", 0), 2);
    EXPECT_EQ(store.GetInt("Missing", -1), -1);
    store.SetInt("Mode", 1);
    EXPECT_EQ(store.Contents(),
              (IndexedDbStore::Values{{"Best Score", 9}, {"Mode", 1}, {"Other", 2}}));
}

// The page plays as many effects at once as the desktop's mixer, the oldest giving way, and
// keeps as many waiting while its context does not run. Under node, with a context of the test's
// that counts the effects started and stopped, and runs when the test resumes it.
constexpr const char* kCountingAudio = R"(
    globalThis.window = globalThis.window || globalThis;
    globalThis.audioByTest = {started: 0, stopped: 0, resume: null};
    window.AudioContext = class {
      constructor() {
        this.state = 'suspended';
        this.sampleRate = 8000;
        this.destination = {};
      }
      createGain() {
        return {gain: {value: 1}, connect() {}};
      }
      createBuffer(channels, length) {
        const data = new Float32Array(length);
        return {getChannelData: () => data};
      }
      createBufferSource() {
        const counted = globalThis.audioByTest;
        return {connect() {}, start() { ++counted.started; }, stop() { ++counted.stopped; }};
      }
      resume() {
        return {then: (ran) => {
          globalThis.audioByTest.resume = () => {
            this.state = 'running';
            ran();
          };
          return {};
        }};
      }
    };
)";

TEST(WebAudio, PlaysAsManyVoicesAsTheMixer) {
    emscripten_run_script(kCountingAudio);
    const auto started = [] { return emscripten_run_script_int("globalThis.audioByTest.started"); };
    const auto stopped = [] { return emscripten_run_script_int("globalThis.audioByTest.stopped"); };
    RecordingDiagnostics diagnostics;
    WebAudio audio(diagnostics);
    audio.KeepAwake(true);
    const int most = static_cast<int>(Mixer::kMaxVoices);
    for (int i = 0; i < most + 3; ++i) {
        audio.Play(SoundEffect::tap);
    }
    EXPECT_EQ(started(), 0) << "started on a context that does not run";
    emscripten_run_script("globalThis.audioByTest.resume()");
    EXPECT_EQ(started(), most) << "the effects that waited, once the context runs";
    EXPECT_EQ(stopped(), 0);
    audio.Play(SoundEffect::right);
    audio.Play(SoundEffect::wrong);
    EXPECT_EQ(started(), most + 2);
    EXPECT_EQ(stopped(), 2) << "the oldest give way";
    EXPECT_TRUE(diagnostics.lines.empty());
}

}  // namespace
}  // namespace snapsum
