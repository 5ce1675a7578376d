// The ad manager against a client that writes every call down: its start step, its requests,
// when a show goes ahead, reloads, its log lines and the one-manager rule. The retry chain also
// runs on the simulated network of a real session.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/game_fixture.h"
#include "fixtures/scene_fixture.h"
#include "game/ads/ad_scene_fixture.h"
#include "game/ads/ads_mng.h"

namespace snapsum {
namespace {

using fixtures::AdEvent;
using fixtures::kBanner;
using fixtures::kInterstitial;
using Lines = std::vector<std::string>;

constexpr const char* kNotReady = "Chưa có quảng cáo để hiển thị!";
constexpr const char* kNoBanner = "Chưa có quảng cáo banner";

const Lines kStartStep{"SetPauseAppOnBackground(true)",
                       "Initialize(app-id)",
                       "CreateBanner(banner-unit, 320x50, bottom) -> 1",
                       "Subscribe(1)",
                       "Load(1)",
                       "CreateInterstitial(interstitial-unit) -> 2",
                       "Subscribe(2)",
                       "Load(2)"};

// What a close of interstitial 2 does to the client, before the closed line is logged.
const Lines kReloadOfTwo{"Destroy(2)", "CreateInterstitial(interstitial-unit) -> 3", "Subscribe(3)",
                         "Load(3)"};

void ExpectTheGamesRequest(const AdRequest& request) {
    EXPECT_EQ(request.testDevices, (Lines{"3.17.0", "0123456789ABCDEF0123456789ABCDEF"}));
    EXPECT_EQ(request.keywords, std::set<std::string>{"game"});
    EXPECT_EQ(request.gender, AdGender::male);
    EXPECT_EQ(request.birthday, std::optional<AdDate>(AdDate{1985, 1, 1}));
    EXPECT_EQ(request.tagForChildDirectedTreatment, std::optional<bool>(false));
    EXPECT_EQ(request.extras, (std::map<std::string, std::string>{{"color_bg", "9B30FF"}}));
}

// Notes which ad manager is registered when its own start step runs.
class InstanceAtStart final : public Component {
public:
    std::string_view TypeName() const override { return "InstanceAtStart"; }
    AdsMng* seen = nullptr;

private:
    void Start() override { seen = AdsMng::Instance(); }
};

class AdsMngTest : public fixtures::AdSceneTest {
protected:
    // An ad manager whose start step has run; the timeline starts empty.
    AdsMng& Launched() {
        AdsMng& manager = AddAdsMng(scene.root());
        scene.Launch();
        Take();
        return manager;
    }
};

TEST_F(AdsMngTest, TheStartStepSetsUpTheClientThenRequestsABannerAndAnInterstitial) {
    // Ahead of the ad manager in the scene, and still it finds it registered.
    const auto& early = scene.root().AddChild("Early").AddComponent<InstanceAtStart>();
    AdsMng& manager = AddAdsMng(scene.root());
    EXPECT_EQ(Take(), Lines{});
    scene.Launch();
    EXPECT_EQ(early.seen, &manager);
    EXPECT_EQ(Take(), kStartStep);
}

TEST_F(AdsMngTest, EveryLoadCarriesANewRequestWithTheSixFields) {
    Launched();
    ads.Fire(kInterstitial, AdEvent::closed);
    ads.Fire(3, AdEvent::failedToLoad, "No fill");
    runner.Wait(10.1);
    ASSERT_EQ(ads.loads.size(), 4u);  // banner, interstitial, its reload, the retry
    for (std::size_t i = 0; i < ads.loads.size(); ++i) {
        SCOPED_TRACE("load " + std::to_string(i + 1));
        EXPECT_EQ(ads.loads[i].first, i + 1);
        ExpectTheGamesRequest(ads.loads[i].second);
    }
}

struct HandlerCase {
    const char* name;
    AdHandle ad;
    AdEvent event;
    const char* message;
    const char* line;
};

void PrintTo(const HandlerCase& c, std::ostream* out) {
    *out << c.name;
}

class AdsMngHandlerTest : public AdsMngTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(AdsMngHandlerTest, LogsItsLineAndOnlyAClosedInterstitialTouchesTheClient) {
    const HandlerCase& c = GetParam();
    Launched();
    ads.Fire(c.ad, c.event, c.message);
    Lines expected;
    if (c.ad == kInterstitial && c.event == AdEvent::closed) {
        expected = kReloadOfTwo;
    }
    expected.push_back(LogEntry(c.line));
    EXPECT_EQ(Take(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    TheTenHandlers, AdsMngHandlerTest,
    ::testing::Values(
        HandlerCase{"BannerLoaded", kBanner, AdEvent::loaded, "", "HandleAdLoaded event received"},
        HandlerCase{"BannerFailedToLoad", kBanner, AdEvent::failedToLoad, "Internal error",
                    "HandleFailedToReceiveAd event received with message: Internal error"},
        HandlerCase{"BannerOpening", kBanner, AdEvent::opening, "",
                    "HandleAdOpened event received"},
        HandlerCase{"BannerClosed", kBanner, AdEvent::closed, "", "HandleAdClosed event received"},
        HandlerCase{"BannerLeftApplication", kBanner, AdEvent::leftApplication, "",
                    "HandleAdLeftApplication event received"},
        HandlerCase{"InterstitialLoaded", kInterstitial, AdEvent::loaded, "",
                    "HandleInterstitialLoaded event received"},
        // An empty message: the line still ends in the colon and the space.
        HandlerCase{"InterstitialFailedToLoad", kInterstitial, AdEvent::failedToLoad, "",
                    "HandleInterstitialFailedToLoad event received with message: "},
        HandlerCase{"InterstitialOpening", kInterstitial, AdEvent::opening, "",
                    "HandleInterstitialOpened event received"},
        HandlerCase{"InterstitialClosed", kInterstitial, AdEvent::closed, "",
                    "HandleInterstitialClosed event received"},
        HandlerCase{"InterstitialLeftApplication", kInterstitial, AdEvent::leftApplication, "",
                    "HandleInterstitialLeftApplication event received"}),
    [](const ::testing::TestParamInfo<HandlerCase>& param) { return param.param.name; });

TEST_F(AdsMngTest, AShowGoesAheadOnlyWithTheCoolDownOverAndTheInterstitialLoaded) {
    AdsMng& manager = Launched();
    float coolDownAtShow = -1.0f;
    ads.onShow = [&](AdHandle) { coolDownAtShow = manager.m_timeShowInter; };
    struct Case {
        float coolDown;
        bool loaded;
        bool shows;
        bool notReady;
    };
    // 3e-5 is what is left 9.99997 s after a show: any time left refuses it.
    for (const Case c : {Case{0.0f, true, true, false}, Case{-0.01f, true, true, false},
                         Case{0.0001f, true, false, false}, Case{0.0001f, false, false, false},
                         Case{3e-5f, true, false, false}, Case{1e-7f, true, false, false},
                         Case{0.0f, false, false, true}, Case{-0.01f, false, false, true}}) {
        SCOPED_TRACE("cool-down " + ::testing::PrintToString(c.coolDown) +
                     (c.loaded ? ", loaded" : ""));
        manager.m_timeShowInter = c.coolDown;
        ads.loaded = c.loaded ? std::set<AdHandle>{kInterstitial} : std::set<AdHandle>{};
        coolDownAtShow = -1.0f;
        manager.Show_Interstitial();
        Lines expected;
        if (c.shows) {
            expected.push_back("Show(2)");
        }
        if (c.notReady) {
            expected.push_back(LogEntry(kNotReady));
        }
        EXPECT_EQ(Take(), expected);
        EXPECT_EQ(manager.m_timeShowInter, c.shows ? 10.0f : c.coolDown);
        // The cool-down already runs when the client is asked.
        EXPECT_EQ(coolDownAtShow, c.shows ? 10.0f : -1.0f);
    }
    ads.onShow = {};
}

TEST_F(AdsMngTest, BeforeTheStartStepThereIsNoAdToShowOrHide) {
    AdsMng& manager = AddAdsMng(scene.root());
    manager.Show_Interstitial();
    manager.Show_Banner();
    manager.Hide_Banner();
    EXPECT_EQ(Take(), (Lines{LogEntry(kNotReady), LogEntry(kNoBanner), LogEntry(kNoBanner)}));
    EXPECT_EQ(ads.isLoadedAsks, 0);  // with no interstitial there is nothing to ask about
    EXPECT_EQ(manager.m_timeShowInter, 0.0f);

    scene.Launch();
    Take();
    manager.Show_Banner();
    manager.Hide_Banner();
    EXPECT_EQ(Take(), (Lines{"Show(1)", "Hide(1)"}));
}

TEST_F(AdsMngTest, TheCoolDownCountsFrameTimeOnly) {
    AdsMng& manager = Launched();
    ads.loaded = {kInterstitial};
    manager.Show_Interstitial();
    EXPECT_EQ(Take(), Lines{"Show(2)"});
    Node& cover = scene.root().AddChild("Cover");
    scene.SetModal(&cover);
    for (int i = 0; i < 100; ++i) {
        runner.Frame();
    }
    scene.SetModal(nullptr);
    EXPECT_EQ(manager.m_timeShowInter, 10.0f);

    runner.Wait(9.9);
    EXPECT_NEAR(manager.m_timeShowInter, 0.1f, 1e-3f);
    manager.Show_Interstitial();
    EXPECT_EQ(Take(), Lines{});  // refused, and nothing said
    runner.Wait(0.15);
    manager.Show_Interstitial();
    EXPECT_EQ(Take(), Lines{"Show(2)"});
}

// The cool-down is lowered by each frame's time as every component is given it, a 32-bit float,
// while it is above 0, and is not clamped: it is over on the frame on which those floats have
// taken it to 0 or below, which for most frame lengths is a frame after 10 s of them (the 250th
// frame of 0.04 s leaves 8.4e-6). On the frame before, a show is refused; on that frame it goes
// ahead.
TEST_F(AdsMngTest, TheCoolDownEndsOnTheFrameItsFloatFrameTimesTakeItToZero) {
    AdsMng& manager = Launched();
    ads.loaded = {kInterstitial};
    struct Case {
        const char* name;
        double dt;
        int frames;  // the frame on which it is over
    };
    for (const Case c :
         {Case{"0.04", 0.04, 251}, Case{"1/59", 1.0 / 59.0, 591}, Case{"1/120", 1.0 / 120.0, 1201},
          Case{"1/3", 1.0 / 3.0, 31}, Case{"1/60", 1.0 / 60.0, 600},
          Case{"0.01666666", 0.01666666, 600}, Case{"0.1", 0.1, 100}, Case{"0.25", 0.25, 40}}) {
        SCOPED_TRACE(c.name);
        manager.m_timeShowInter = 0.0f;  // each case on its own
        manager.Show_Interstitial();
        ASSERT_EQ(Take(), Lines{"Show(2)"});
        float left = AdsMng::kCoolDownSeconds;  // the rule, frame by frame
        for (int i = 1; i < c.frames; ++i) {
            runner.Frame(c.dt);
            left -= static_cast<float>(c.dt);
        }
        EXPECT_EQ(manager.m_timeShowInter, left);
        EXPECT_GT(manager.m_timeShowInter, 0.0f);
        manager.Show_Interstitial();
        EXPECT_EQ(Take(), Lines{});
        runner.Frame(c.dt);
        EXPECT_EQ(manager.m_timeShowInter, left - static_cast<float>(c.dt));
        EXPECT_LE(manager.m_timeShowInter, 0.0f);
        runner.Frame(c.dt);  // over, it is no longer lowered
        EXPECT_EQ(manager.m_timeShowInter, left - static_cast<float>(c.dt));
    }
    manager.Show_Interstitial();
    EXPECT_EQ(Take(), Lines{"Show(2)"});
}

// A window sleeps through the cool-down and wakes once, when it is over, whatever is left:
// the time after a show, a long stretch, or a hair that summed frame times left above 0.
TEST_F(AdsMngTest, TheCoolDownIsDueWhenItIsOver) {
    AdsMng& manager = Launched();
    ads.loaded = {kInterstitial};
    EXPECT_EQ(scene.NextFrameDue(), FrameDue::Never());
    manager.Show_Interstitial();
    Take();
    for (const float left : {10.0f, 6.0f, 3e-5f, 1e-7f}) {
        SCOPED_TRACE("left " + ::testing::PrintToString(left));
        manager.m_timeShowInter = left;
        const FrameDue due = scene.NextFrameDue();
        ASSERT_EQ(due.kind, FrameDue::Kind::at);
        EXPECT_GE(due.time, scene.clock() + left);
        EXPECT_LT(due.time, scene.clock() + left + 1e-4);
        // As a window catches up after sleeping: long frames, the last one ending at the wake.
        CatchUpClock(scene, due.time, HeadlessRunner::kDefaultDt,
                     [this](double dt) { runner.Frame(dt); });
        EXPECT_LE(manager.m_timeShowInter, 0.0f);
        EXPECT_EQ(scene.NextFrameDue(), FrameDue::Never());
        manager.Show_Interstitial();
        EXPECT_EQ(Take(), Lines{"Show(2)"});
    }
}

TEST_F(AdsMngTest, AClosedInterstitialIsReplacedAtOnceAndNotReadyUntilTheNewOneLoads) {
    AdsMng& manager = Launched();
    ads.loaded = {kInterstitial};
    manager.Show_Interstitial();
    ads.Fire(kInterstitial, AdEvent::opening);
    Take();

    ads.Fire(kInterstitial, AdEvent::closed);
    Lines expected = kReloadOfTwo;
    expected.push_back(LogEntry("HandleInterstitialClosed event received"));
    EXPECT_EQ(Take(), expected);

    runner.Wait(10.2);  // the cool-down is over; interstitial 3 is still loading
    const float coolDown = manager.m_timeShowInter;
    manager.Show_Interstitial();
    EXPECT_EQ(Take(), Lines{LogEntry(kNotReady)});  // no new request, nothing shown
    EXPECT_EQ(manager.m_timeShowInter, coolDown);

    ads.loaded = {3};
    manager.Show_Interstitial();
    EXPECT_EQ(Take(), Lines{"Show(3)"});
}

TEST_F(AdsMngTest, ASecondAdManagerTakesItsWholeObjectWithIt) {
    // The probes write their steps into the timeline, which outlives the scene.
    const AdsMng& first = AddAdsMng(scene.root());
    Node& second = scene.root().AddChild("SecondAds");
    second.AddComponent<fixtures::Probe>(timeline, "before").recordFrames = true;
    second.AddComponent<AdsMng>(kAppId, kBannerUnit, kInterstitialUnit);
    second.AddComponent<fixtures::Probe>(timeline, "after").recordFrames = true;
    scene.Launch();
    runner.Wait(1.0);

    EXPECT_EQ(scene.Find("SecondAds"), nullptr);
    EXPECT_EQ(AdsMng::Instance(), &first);
    Lines calls;
    Lines steps;
    for (const std::string& entry : Take()) {
        const bool probe = entry.starts_with("before.") || entry.starts_with("after.");
        (probe ? steps : calls).push_back(entry);
    }
    EXPECT_EQ(calls, kStartStep);  // one start step: the client is set up once
    // The component created ahead of it goes with the object; the one after it is never
    // created. Neither gets a start step or a frame.
    EXPECT_NE(std::find(steps.begin(), steps.end(), "before.OnDestroy"), steps.end());
    for (const char* never : {"before.Start", "before.Update", "before.FixedUpdate", "after.Awake",
                              "after.Start", "after.Update", "after.FixedUpdate"}) {
        EXPECT_EQ(std::find(steps.begin(), steps.end(), never), steps.end()) << never;
    }
}

TEST_F(AdsMngTest, TheFirstAdManagerKeepsItsAdsCoolDownAndCountWhenASecondComesLater) {
    AdsMng& first = Launched();
    ads.loaded = {kInterstitial};
    first.Show_Interstitial();
    first.count = 1;
    runner.Wait(1.0);
    Take();

    AddAdsMng(scene.root(), "LaterAds");
    EXPECT_EQ(scene.Find("LaterAds"), nullptr);
    runner.Wait(1.0);
    EXPECT_EQ(AdsMng::Instance(), &first);
    EXPECT_EQ(Take(), Lines{});  // no second set-up, no ad of the first destroyed
    EXPECT_EQ(first.banner(), kBanner);
    EXPECT_EQ(first.interstitial(), kInterstitial);
    EXPECT_EQ(first.count, 1);
    EXPECT_NEAR(first.m_timeShowInter, 8.0f, 0.02f);  // and it still counts down
}

TEST_F(AdsMngTest, OnceTheRegisteredAdManagerIsDestroyedInstanceIsEmptyAndItsAdsAreReleased) {
    AdsMng& manager = Launched();
    manager.node().Destroy();
    EXPECT_EQ(AdsMng::Instance(), nullptr);
    EXPECT_EQ(Take(), (Lines{"Destroy(1)", "Destroy(2)"}));
    runner.Frame();

    // Events that still come for its ads reach no handler: no reload, no retry, no line.
    ads.Fire(kInterstitial, AdEvent::closed);
    ads.Fire(kInterstitial, AdEvent::failedToLoad, "late");
    runner.Wait(11.0);
    EXPECT_EQ(Take(), Lines{});
}

// On a real session whose ad network never fills and answers at once.
class AdsMngRetryTest : public fixtures::GameTest {};

TEST_F(AdsMngRetryTest, AnInterstitialIsRequestedAgainEveryTenSecondsWhileLoadsFail) {
    SessionOptions options;
    options.adNetwork = SessionOptions::AdNetwork{0.0, 0.0};
    Launch(options);
    const SimulatedAdClient& client = *session->ads();
    struct Sample {
        double at;
        std::size_t requests;
        int failures;
    };
    for (const Sample s : {Sample{9.9, 2, 1}, Sample{10.1, 3, 2}, Sample{19.9, 3, 2},
                           Sample{20.1, 4, 3}, Sample{30.1, 5, 4}}) {
        runner().Wait(s.at - scene().clock());
        EXPECT_EQ(client.requests().size(), s.requests) << "at " << s.at << " s";
        EXPECT_EQ(Logged("HandleInterstitialFailedToLoad event received with message: No fill"),
                  s.failures)
            << "at " << s.at << " s";
    }
    // The banner's failure is logged once and not retried; the failed banner stays current.
    EXPECT_EQ(Logged("HandleFailedToReceiveAd event received with message: No fill"), 1);
    EXPECT_EQ(client.bannerState(), SimulatedAdClient::State::failed);
    for (const AdRequest& request : client.requests()) {
        ExpectTheGamesRequest(request);
    }
}

}  // namespace
}  // namespace snapsum
