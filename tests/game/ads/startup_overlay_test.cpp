// The start-up overlay: on a real session, where the simulated network's latency decides
// whether the first interstitial comes within the 4 s; on a recording client for a first load
// that fails and for a count raised before the overlay starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "fixtures/game_fixture.h"
#include "game/ads/ad_scene_fixture.h"
#include "game/ads/ads_mng.h"
#include "game/ads/show_ads_if_load_complete.h"

namespace snapsum {
namespace {

using fixtures::AdEvent;
using fixtures::kInterstitial;
using fixtures::The;
using State = SimulatedAdClient::State;

constexpr const char* kLoaded = "HandleInterstitialLoaded event received";
constexpr const char* kOpened = "HandleInterstitialOpened event received";
constexpr const char* kNotReady = "Chưa có quảng cáo để hiển thị!";

SessionOptions WithAds(double latency) {
    SessionOptions options;
    options.adNetwork = SessionOptions::AdNetwork{latency, 1.0};
    return options;
}

struct WindowCase {
    const char* name;
    double latency;
    bool shown;
};

void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

class StartupOverlayWindowTest : public fixtures::GameTest,
                                 public ::testing::WithParamInterface<WindowCase> {};

TEST_P(StartupOverlayWindowTest, ShowsTheFirstInterstitialOnceIfItIsReadyWithinFourSeconds) {
    const WindowCase& c = GetParam();
    Launch(WithAds(c.latency));
    AdsMng& ads = The<AdsMng>();
    const SimulatedAdClient& client = *session->ads();
    // Bounded: an interstitial left up stops the clock.
    for (int frames = 0; frames < 600 && scene().clock() < 6.0; ++frames) {
        const bool readyBefore = Logged(kLoaded) > 0;
        runner().Frame();
        // Up for the first 4 s of scene time (none passes under the ad).
        EXPECT_EQ(Shown("StartupOverlay"), scene().clock() < 4.0 - 1e-3) << scene().clock();
        if (readyBefore || Logged(kLoaded) == 0) {
            continue;
        }
        // The first frame in which the interstitial is ready.
        EXPECT_EQ(client.interstitialState() == State::shown, c.shown) << scene().clock();
        EXPECT_EQ(ads.count, c.shown ? 1 : 0);
        if (c.shown) {
            runner().Tap("Interstitial/Close");
            // Only the count keeps the overlay from showing the next one, which loads while the
            // overlay is still up.
            ads.m_timeShowInter = 0.0f;
        }
    }
    EXPECT_GE(scene().clock(), 6.0);
    EXPECT_EQ(Logged(kOpened), c.shown ? 1 : 0);
    EXPECT_EQ(ads.count, c.shown ? 1 : 0);
    if (!c.shown) {
        EXPECT_EQ(client.interstitialState(), State::loaded);  // there for the next game over
    }
}

INSTANTIATE_TEST_SUITE_P(Latencies, StartupOverlayWindowTest,
                         ::testing::Values(WindowCase{"HalfASecond", 0.5, true},
                                           WindowCase{"OneSecond", 1.0, true},
                                           WindowCase{"ThreeAndAHalfSeconds", 3.5, true},
                                           WindowCase{"FourAndAHalfSeconds", 4.5, false},
                                           WindowCase{"FiveSeconds", 5.0, false}),
                         [](const ::testing::TestParamInfo<WindowCase>& param) {
                             return param.param.name;
                         });

class StartupOverlayTest : public fixtures::GameTest {};

TEST_F(StartupOverlayTest, ACountRaisedBeforeARefusedShowMeansNoSecondAttempt) {
    Launch(WithAds(1.0));
    AdsMng& ads = The<AdsMng>();
    // Still cooling down when the interstitial is ready at 1 s; over by 2 s, inside the window.
    ads.m_timeShowInter = 2.0f;
    runner().Wait(4.5);
    EXPECT_EQ(ads.count, 1);
    EXPECT_EQ(session->ads()->interstitialState(), State::loaded);
    EXPECT_EQ(Logged(kOpened), 0);
    EXPECT_EQ(Logged(kNotReady), 0);
    EXPECT_FALSE(Shown("StartupOverlay"));
}

// The ad manager and the overlay, in the game's order, on a recording client.
class StartupOverlayOnARecordingClientTest : public fixtures::AdSceneTest {
protected:
    StartupOverlayOnARecordingClientTest()
        : manager(AddAdsMng(scene.root())), overlay(scene.root().AddChild("StartupOverlay")) {
        overlay.AddComponent<ShowAdsIfLoadComplete>();
    }
    int Shows() const {
        return static_cast<int>(
            std::count_if(timeline.begin(), timeline.end(),
                          [](const std::string& entry) { return entry.starts_with("Show("); }));
    }

    AdsMng& manager;
    Node& overlay;
};

TEST_F(StartupOverlayOnARecordingClientTest, AFirstLoadThatFailsGivesNoStartUpInterstitial) {
    ads.loaded = {3};  // the retry's interstitial is ready as soon as it is made
    scene.Launch();
    runner.Wait(0.5);
    ads.Fire(kInterstitial, AdEvent::failedToLoad, "No fill");
    runner.Wait(11.0);
    EXPECT_EQ(manager.interstitial(), 3u);  // retried at 10.5 s, after the overlay had gone
    EXPECT_FALSE(overlay.activeSelf());
    EXPECT_EQ(manager.count, 0);
    EXPECT_EQ(Shows(), 0);

    manager.Show_Interstitial();  // the next game over has it
    EXPECT_EQ(Shows(), 1);
}

TEST_F(StartupOverlayOnARecordingClientTest, AnOverlayThatFindsTheCountRaisedGoesAtItsStartStep) {
    manager.count = 1;
    ads.loaded = {kInterstitial};
    scene.Launch();
    EXPECT_FALSE(overlay.activeSelf());
    runner.Wait(5.0);  // its HideAfterTime comes due and changes nothing
    EXPECT_FALSE(overlay.activeSelf());
    EXPECT_EQ(ads.isLoadedAsks, 0);  // active for no frame, so it never asked
    EXPECT_EQ(manager.count, 1);
    EXPECT_EQ(Shows(), 0);
}

}  // namespace
}  // namespace snapsum
