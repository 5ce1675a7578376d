// The start screen on the real scene: the colour mode and its store, the sound toggle, the rate
// link, and how the screen looks when it is shown again.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/content/build_settings.h"
#include "app/content/look.h"
#include "fixtures/game_fixture.h"
#include "game/screens/game_mng.h"

namespace snapsum {
namespace {

using fixtures::The;

// The tints the background image carries in each mode; the tests compare them exactly, with no
// tolerance.
constexpr Colour kDay = Colour::Bytes(255, 255, 255);
constexpr Colour kNight = Colour::Bytes(35, 40, 51);

// Scales the channels back to 0-255, so that a failure message can be read against the Bytes()
// values above.
std::string Show(const Colour& c) {
    return std::to_string(c.r * 255.0f) + ", " + std::to_string(c.g * 255.0f) + ", " +
           std::to_string(c.b * 255.0f) + ", " + std::to_string(c.a * 255.0f);
}

// Nothing is launched in SetUp: each test launches for itself, because some must first put a value
// in the store or set the volume that the launch is to find.
class StartScreenTest : public fixtures::GameTest {
protected:
    Colour Background() { return At("Background").image()->colour(); }
    std::string ModeIcon() { return At("Start/ModeButton").image()->picture(); }
    std::string SoundIcon() { return At("Start/SoundButton/Icon").image()->picture(); }
    // Checks the flag, the background and the button's picture together, so a mode change that
    // reaches only some of them fails.
    void ExpectMode(bool night) {
        EXPECT_EQ(The<GameMng>().m_isNightMode, night);
        EXPECT_EQ(Background(), night ? kNight : kDay) << Show(Background());
        EXPECT_EQ(ModeIcon(), night ? look::kMoon : look::kSun);
    }
    // What the store holds, as the next launch will read it.
    std::map<std::string, std::int32_t, std::less<>> Persisted() const { return store.Contents(); }
    // A failed ASSERT in here returns from this helper only; the calling test carries on with its
    // next line.
    void ToLevelSelectAndBack() {
        // One default frame longer than the panel's exit, so the exit has finished when the
        // screens are checked.
        const double exit = fixtures::kPanelExitSeconds + HeadlessRunner::kDefaultDt;
        runner().Tap("Start/StartButton");
        runner().Wait(exit);
        ASSERT_TRUE(Shown("LevelSelect"));
        runner().Tap("LevelSelect/BackButton");
        runner().Wait(exit);
        ASSERT_TRUE(Shown("Start"));
        ASSERT_FALSE(Shown("LevelSelect"));
    }
};

struct ModeCase {
    // Empty means that the test writes no "Mode" before the launch, which is a different case from
    // a stored 0.
    std::optional<int> stored;  // "Mode" in the store before the launch
    bool night;                 // the mode the launch comes up in
};

class ModeTest : public StartScreenTest, public ::testing::WithParamInterface<ModeCase> {};

// Two presses cover both directions from either start. With 0 stored the launch is in night mode;
// the first press gives day and stores 1, the second gives night and stores 0.
TEST_P(ModeTest, EachPressFlipsTheModeStoresItAndRecolours) {
    const ModeCase& c = GetParam();
    if (c.stored) {
        store.SetInt("Mode", *c.stored);
    }
    const auto before = Persisted();
    Relaunch();
    ExpectMode(c.night);
    runner().Wait(0.5);
    EXPECT_EQ(Persisted(), before) << "nothing is stored until the mode button is pressed";

    bool night = c.night;
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE("press " + std::to_string(press));
        runner().Tap("Start/ModeButton");
        night = !night;
        ExpectMode(night);
        // Compares the whole contents, so a press that wrote a second key would fail too. The
        // extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(Persisted(), (decltype(Persisted()){{"Mode", night ? 0 : 1}}));
        EXPECT_TRUE(Shown("Start"));
    }
}

INSTANTIATE_TEST_SUITE_P(Stored, ModeTest,
                         ::testing::Values(ModeCase{std::nullopt, false}, ModeCase{0, true}),
                         [](const auto& test) {
                             return test.param.stored ? "Mode" + std::to_string(*test.param.stored)
                                                      : std::string("NoMode");
                         });

// Sees the background at the moment the store reports a write it could not make.
class WatchingDiagnostics final : public Diagnostics {
public:
    // Reports that arrive while `background` is still null, as during the launch, are dropped. The
    // colour is copied, so a later recolouring does not change what was seen.
    void Report(std::string_view /*line*/) override {
        if (background != nullptr) {
            seen.push_back(background->colour());
        }
    }
    // Not owned: it points into the session's scene and can only be set once the session exists.
    const Image* background = nullptr;
    std::vector<Colour> seen;
};

// A store whose every write fails, and says so.
class FailingStore final : public Store {
public:
    explicit FailingStore(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}
    // Answers as a store without the key would, so the game launched on it comes up in day mode.
    std::int32_t GetInt(std::string_view, std::int32_t defaultValue) const override {
        return defaultValue;
    }
    void SetInt(std::string_view key, std::int32_t) override {
        diagnostics_.Report("cannot save " + std::string(key));
    }
    RaiseOutcome RaiseInt(std::string_view key, std::int32_t value) override {
        SetInt(key, value);
        return {value, true};
    }
    std::map<std::string, std::int32_t, std::less<>> Contents() const override { return {}; }

private:
    Diagnostics& diagnostics_;
};

// The failing write serves as a probe: its report arrives in the middle of the press, when the
// background must still be the day colour. Were the screen recoloured first, the night colour
// would be seen there.
TEST(StartScreenOrderTest, TheModeIsStoredBeforeTheScreenIsRecoloured) {
    MemoryAudio audio;
    RecordingUrlOpener urls;
    RecordingLog log;
    WatchingDiagnostics diagnostics;
    FailingStore store(diagnostics);
    // Declared after the objects it is given, so it is destroyed before them.
    const auto session = GameSession::Create({}, {store, audio, urls, log, diagnostics});
    const Image& background = *session->scene().Find("Background")->image();
    diagnostics.background = &background;
    session->runner().Tap("Start/ModeButton");
    ASSERT_EQ(diagnostics.seen.size(), 1u);
    EXPECT_EQ(diagnostics.seen[0], kDay) << Show(diagnostics.seen[0]);
    EXPECT_EQ(background.colour(), kNight) << Show(background.colour());
}

TEST_F(StartScreenTest, SoundCountsAsOnFromAVolumeOfNineTenths) {
    struct Case {
        float volume;
        float afterPress;
        const char* icon;
    };
    // 0.9 still counts as on, so a press mutes it; 0.5 counts as off, so a press raises it to full
    // volume.
    const Case cases[] = {
        {1.0f, 0.0f, look::kSoundOff}, {0.9f, 0.0f, look::kSoundOff}, {0.5f, 1.0f, look::kSoundOn}};
    for (const Case& c : cases) {
        SCOPED_TRACE("volume " + std::to_string(c.volume));
        audio.SetMasterVolume(c.volume);
        Launch();
        runner().Tap("Start/SoundButton");
        EXPECT_EQ(audio.MasterVolume(), c.afterPress);
        EXPECT_EQ(SoundIcon(), c.icon);
        // The next press flips it back, to exactly 0 or 1.
        runner().Tap("Start/SoundButton");
        EXPECT_EQ(audio.MasterVolume(), 1.0f - c.afterPress);
        EXPECT_EQ(SoundIcon(), c.afterPress == 0.0f ? look::kSoundOn : look::kSoundOff);
    }
}

TEST_F(StartScreenTest, RateOpensTheStorePageOncePerPress) {
    Launch();
    // Built from the same setting as the game's package name, so the test holds when that setting
    // changes.
    const std::string page = std::string("market://details?id=") + settings::kStorePackage;
    runner().Tap("Start/RateButton");
    EXPECT_EQ(urls.opened, std::vector<std::string>{page});
    runner().Wait(0.5);
    runner().Tap("Start/RateButton");
    EXPECT_EQ(urls.opened, (std::vector<std::string>{page, page}));
    EXPECT_TRUE(Shown("Start"));
}

// One press each from a launch in day mode with the sound on, so both settings differ from their
// starting state when the start screen is shown again.
TEST_F(StartScreenTest, ModeAndSoundAreAsLeftAfterTheLevelSelectAndBack) {
    Launch();
    runner().Tap("Start/ModeButton");
    runner().Tap("Start/SoundButton");
    ToLevelSelectAndBack();
    ExpectMode(true);
    EXPECT_EQ(SoundIcon(), look::kSoundOff);
    EXPECT_EQ(audio.MasterVolume(), 0.0f);
}

}  // namespace
}  // namespace snapsum
