// The simulated ad network: alone, on a small scene driven the way a session drives it (events
// handed over before each frame, paused frames while an interstitial covers the screen), and
// inside a real game.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/content/scene_builder.h"
#include "fixtures/game_fixture.h"
#include "game/ads/ads_mng.h"
#include "scene/headless_runner.h"
#include "scene/scene.h"
#include "scene/services.h"
#include "services/simulated_ad_client.h"

namespace snapsum {
namespace {

using fixtures::The;
using Lines = std::vector<std::string>;

// Takes the simulated ad client through creating, subscribing, loading, showing, closing and
// destroying ads, and reads its events back as lines of text. In the first fixture a World joins a
// client, a scene and a runner; the second fixture reaches the same network through a whole game
// session. A load is answered while frames run, so the tests step frames or wait before they look
// at `events`. The random source returns the lower bound of each range, which keeps whatever is
// drawn from it the same from run to run.
class FirstOfRange final : public RandomSource {
public:
    std::int32_t Range(std::int32_t min, std::int32_t /*max*/) override { return min; }
};

class SimulatedAdClientTest : public ::testing::Test {
protected:
    // The client, its scene and the runner that serves them as a session does.
    struct World {
        World(SimulatedAdClientTest& test, SimulatedAdSettings settings)
            : client(test.diagnostics, settings),
              scene(Services{test.store, test.audio, test.urls, test.log, test.diagnostics,
                             test.random, client},
                    kCanvas),
              runner(scene) {
            // The client had to exist before the scene, whose services include it, so it learns of
            // the scene here, ahead of Launch.
            client.Attach(scene);
            scene.Launch();
        }
        // The order matters: the scene is built with the client and the runner with the scene.
        // Destruction runs the other way, so the scene goes while the client it was given still
        // exists.
        SimulatedAdClient client;
        Scene scene;
        HeadlessRunner runner;
    };

    // Replaces the test's world; references into the previous one are dead afterwards. The
    // services and `events` belong to the fixture and carry over, so a test that loops over cases
    // has to clear what it compares.
    World& Make(SimulatedAdSettings settings) {
        // Without this the new world would be built while the old one was still alive, both on the
        // same services.
        world_.reset();
        world_ = std::make_unique<World>(*this, settings);
        return *world_;
    }
    // Handlers that write "NAME EVENT" into `events`, then run `then` with the event's name.
    AdEvents Recorded(const std::string& name, std::function<void(const std::string&)> then = {}) {
        // Holds `name` and `then` by value, because the handlers run long after Recorded has
        // returned. The line is written before `then` runs, so an event stays on record even if
        // `then` destroys the ad that sent it. `event` is the bare name to compare against; `line`
        // may carry a message too.
        const auto note = [this, name, then](const std::string& event, const std::string& line) {
            events.push_back(name + " " + line);
            if (then) {
                then(event);
            }
        };
        // Filled in by position, so the order here has to match the members of AdEvents.
        return {[note](AdHandle) { note("loaded", "loaded"); },
                [note](AdHandle, std::string_view message) {
                    note("failedToLoad", "failedToLoad: " + std::string(message));
                },
                [note](AdHandle) { note("opening", "opening"); },
                [note](AdHandle) { note("closed", "closed"); },
                [note](AdHandle) { note("leftApplication", "leftApplication"); }};
    }
    // An initialised client's interstitial, loading.
    AdHandle LoadingInterstitial(World& world, const std::string& name,
                                 std::function<void(const std::string&)> then = {}) {
        const AdHandle ad = world.client.CreateInterstitial("unit");
        // Subscribed before the load, so the answer finds its handlers in place.
        world.client.Subscribe(ad, Recorded(name, std::move(then)));
        world.client.Load(ad, AdRequest{});
        return ad;
    }

    Lines events;
    MemoryStore store;
    MemoryAudio audio;
    RecordingUrlOpener urls;
    RecordingLog log;
    RecordingDiagnostics diagnostics;
    FirstOfRange random;

private:
    // Declared last and so destroyed first, while the services it was built on and the `events`
    // its handlers write to still exist.
    std::unique_ptr<World> world_;
};

TEST_F(SimulatedAdClientTest, ALoadAnswersOnceItsLatencyHasPassedOnTheLoopsClock) {
    struct Case {
        double latency;
        double fill;
        const char* answer;
    };
    for (const Case c : {Case{0.5, 1.0, "ad loaded"}, Case{1.0, 1.0, "ad loaded"},
                         Case{2.0, 1.0, "ad loaded"}, Case{5.0, 0.0, "ad failedToLoad: No fill"}}) {
        SCOPED_TRACE("latency " + std::to_string(c.latency));
        events.clear();
        World& world = Make({c.latency, c.fill, 1});
        world.client.Initialize("app");
        AdRequest request;
        request.keywords = {"game"};
        const AdHandle ad = world.client.CreateInterstitial("unit");
        world.client.Subscribe(ad, Recorded("ad"));
        world.client.Load(ad, request);
        // Rounded, since the quotient may land just below a whole number and truncating it would
        // lose a frame.
        const auto frames = std::lround(c.latency / HeadlessRunner::kDefaultDt);
        for (long i = 0; i < frames; ++i) {
            world.runner.Frame();
        }
        // The last of those frames began one step short of the latency, so it had nothing to hand
        // over, although the clock has reached the latency by now.
        EXPECT_EQ(events, Lines{});
        // Handed over ahead of the first frame that starts with the latency gone by.
        world.runner.Frame();
        EXPECT_EQ(events, Lines{c.answer});
        EXPECT_EQ(world.client.IsLoaded(ad), c.fill == 1.0);
        // A request is recorded for the load that fails as well as for those that fill.
        ASSERT_EQ(world.client.requests().size(), 1u);
        EXPECT_EQ(world.client.requests()[0].keywords, request.keywords);
    }
}

TEST_F(SimulatedAdClientTest, ALoadFillsWithTheGivenProbability) {
    World& world = Make({0.0, 0.25, 7});
    world.client.Initialize("app");
    std::vector<AdHandle> ads;
    for (int i = 0; i < 200; ++i) {
        ads.push_back(LoadingInterstitial(world, "ad"));
    }
    // With no latency, one frame is enough to answer all 200 loads.
    world.runner.Frame();
    const auto filled = std::count_if(ads.begin(), ads.end(),
                                      [&](AdHandle ad) { return world.client.IsLoaded(ad); });
    // 200 loads at 0.25 give 50 on average with a standard deviation of about 6, so the bounds lie
    // some four deviations away on either side.
    EXPECT_GT(filled, 25);
    EXPECT_LT(filled, 75);
    // Loaded and failed add up to 200: no load goes unanswered and none fails twice.
    EXPECT_EQ(std::count(events.begin(), events.end(), "ad failedToLoad: No fill"), 200 - filled);
}

TEST_F(SimulatedAdClientTest, ALoadedBannerSitsAtTheBottomCentreAndShowsAndHides) {
    World& world = Make({1.0, 1.0, 1});
    world.client.Initialize("app");
    const AdHandle banner = world.client.CreateBanner("unit", AdSize{320, 50}, AdPosition::bottom);
    world.client.Subscribe(banner, Recorded("banner"));
    world.client.Load(banner, AdRequest{});
    EXPECT_EQ(world.scene.Find("AdBanner"), nullptr);  // nothing to see while it loads
    world.runner.Wait(1.1);
    EXPECT_EQ(events, Lines{"banner loaded"});

    const Node* node = world.scene.Find("AdBanner");
    ASSERT_NE(node, nullptr);
    const Rect rect = node->CanvasRect();
    // Canvas y grows downwards, so the bottom edge is the largest y.
    EXPECT_FLOAT_EQ(rect.max().y, kCanvasHeight);
    EXPECT_FLOAT_EQ(rect.centre().x, kCanvasWidth / 2.0f);
    // The shape alone is compared, 6.4 to 1, which leaves the banner free to be scaled to the
    // canvas.
    EXPECT_FLOAT_EQ(rect.size.x / rect.size.y, 320.0f / 50.0f);
    EXPECT_TRUE(node->activeInHierarchy());
    EXPECT_TRUE(world.client.bannerShown());

    // Hiding keeps the node and switches it off, which is why `node` can still be read here and
    // after Show.
    world.client.Hide(banner);
    EXPECT_FALSE(node->activeInHierarchy());
    EXPECT_FALSE(world.client.bannerShown());
    world.client.Show(banner);
    EXPECT_TRUE(node->activeInHierarchy());
    EXPECT_TRUE(world.client.bannerShown());
}

TEST_F(SimulatedAdClientTest, AShownInterstitialTakesEveryPressAndStopsSceneTimeUntilClosed) {
    World& world = Make({0.0, 1.0, 1});
    int gameClicks = 0;
    Node& game = world.scene.root().AddChild("GameButton");
    // As large as the canvas, so a press that got past the interstitial would land on it wherever
    // it fell.
    game.rect.size = {kCanvasWidth, kCanvasHeight};
    game.AddButton().onClick = [&gameClicks] { ++gameClicks; };
    world.client.Initialize("app");
    const AdHandle ad = LoadingInterstitial(world, "ad");
    world.runner.Frame();
    world.client.Show(ad);

    const Node* cover = world.scene.Find("Interstitial");
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(world.client.CoversScreen());
    EXPECT_EQ(world.scene.modal(), cover);
    for (const char* path : {"Interstitial/Body", "Interstitial/Close"}) {
        const Node* part = world.scene.Find(path);
        ASSERT_NE(part, nullptr) << path;
        EXPECT_NE(part->button(), nullptr) << path;
    }
    const double clock = world.scene.clock();
    world.runner.Tap("GameButton");
    world.runner.Wait(3.0);
    EXPECT_EQ(gameClicks, 0);
    // Compared exactly: the frames run under the interstitial must add no scene time at all, not
    // merely little.
    EXPECT_EQ(world.scene.clock(), clock);

    world.runner.Tap("Interstitial/Body");
    // A tap's events are handed over ahead of a later frame, hence a frame after each tap before
    // the lines are compared.
    world.runner.Frame();
    world.runner.Tap("Interstitial/Close");
    world.runner.Frame();
    EXPECT_EQ(events, (Lines{"ad loaded", "ad opening", "ad leftApplication", "ad closed"}));
    EXPECT_FALSE(world.client.CoversScreen());
    EXPECT_EQ(world.scene.Find("Interstitial"), nullptr);
    EXPECT_EQ(world.scene.modal(), nullptr);
    EXPECT_FALSE(world.client.IsLoaded(ad));  // shown once, spent

    world.runner.Tap("GameButton");
    EXPECT_EQ(gameClicks, 1);
    EXPECT_GT(world.scene.clock(), clock);
}

TEST_F(SimulatedAdClientTest, ADestroyedAdsEventsAreDroppedEvenWhenItIsDestroyedByItsOwnEvent) {
    World& world = Make({1.0, 1.0, 1});
    SimulatedAdClient& client = world.client;
    client.Initialize("app");

    // Destroyed while loading: its answer never comes.
    client.Destroy(LoadingInterstitial(world, "early"));

    // A tap on the banner sends opening and leaving the application together; the opening
    // handler destroys the banner, so the second event must find nothing.
    const AdHandle banner = client.CreateBanner("unit", AdSize{320, 50}, AdPosition::bottom);
    client.Subscribe(banner, Recorded("banner", [&client, banner](const std::string& event) {
                         if (event == "opening") {
                             client.Destroy(banner);
                         }
                     }));
    client.Load(banner, AdRequest{});

    // The closed handler destroys its own interstitial and loads a new one, as the game does.
    AdHandle next = 0;
    // Declared apart from its assignment because the handler captures it by reference. The handle
    // is known once LoadingInterstitial returns, and the handler reads it at "closed", long after
    // that.
    AdHandle first = 0;
    first = LoadingInterstitial(world, "first", [&](const std::string& event) {
        if (event == "closed") {
            client.Destroy(first);
            next = LoadingInterstitial(world, "next");
        }
    });
    // Just over the 1-s latency, so the loads still wanted have been answered, in the order they
    // were asked for.
    world.runner.Wait(1.1);
    EXPECT_EQ(events, (Lines{"banner loaded", "first loaded"}));
    events.clear();

    world.runner.Tap("AdBanner");
    world.runner.Frame();
    // The line for leaving the application is missing because its ad was gone by the time its turn
    // came.
    EXPECT_EQ(events, Lines{"banner opening"});
    EXPECT_EQ(world.scene.Find("AdBanner"), nullptr);
    events.clear();

    client.Show(first);
    world.runner.Frame();
    world.runner.Tap("Interstitial/Close");
    // Long enough for the load begun inside the closed handler to pass its own 1-s latency.
    world.runner.Wait(1.2);
    EXPECT_EQ(events, (Lines{"first opening", "first closed", "next loaded"}));
    EXPECT_TRUE(client.IsLoaded(next));
    EXPECT_FALSE(client.IsLoaded(first));
}

TEST_F(SimulatedAdClientTest, CallsOutOfOrderAreReportedAndDoNoHarm) {
    struct Case {
        const char* what;
        std::function<void(SimulatedAdClient&)> calls;
    };
    const Case cases[] = {
        {"a banner before Initialize",
         [](SimulatedAdClient& client) {
             client.CreateBanner("unit", AdSize{320, 50}, AdPosition::bottom);
             client.Initialize("app");
         }},
        {"an interstitial before Initialize",
         [](SimulatedAdClient& client) {
             client.CreateInterstitial("unit");
             client.Initialize("app");
         }},
        {"Initialize twice",
         [](SimulatedAdClient& client) {
             client.Initialize("app");
             // Reported and otherwise ignored: the check after the wait expects the app id to be
             // still "app".
             client.Initialize("other");
         }},
        {"a load of a destroyed ad",
         [](SimulatedAdClient& client) {
             client.Initialize("app");
             const AdHandle ad = client.CreateInterstitial("unit");
             client.Destroy(ad);
             // Three calls in a row use the dead handle, yet the case expects one line in all, so
             // two of them have to pass in silence.
             client.Load(ad, AdRequest{});
             client.Show(ad);
             client.Destroy(ad);
         }},
    };
    for (const Case& c : cases) {
        // The diagnostics outlive each world. Cleared before Make, so a report made while building
        // the world would count against the case as well.
        diagnostics.lines.clear();
        World& world = Make({0.0, 1.0, 1});
        c.calls(world.client);
        // Gives delayed work time to run, so a problem that surfaces late is counted too.
        world.runner.Wait(1.0);
        EXPECT_EQ(diagnostics.lines.size(), 1u) << c.what;
        EXPECT_EQ(world.client.appId(), "app") << c.what;
    }
}

// The simulated network inside a real game.
class SimulatedAdNetworkInAGameTest : public fixtures::GameTest {
protected:
    // Takes the load latency in seconds and the share of loads that fill: at 1.0 each one fills,
    // at 0.0 each one fails.
    static SessionOptions WithAds(double latency, double fill) {
        SessionOptions options;
        options.adNetwork = SessionOptions::AdNetwork{latency, fill};
        return options;
    }
};

TEST_F(SimulatedAdNetworkInAGameTest, UnderAShownInterstitialTheGameStandsStillAndTakesNoPress) {
    Launch(WithAds(1.0, 1.0));
    StartGame();
    AnswerRight(1);  // the second question is timed
    const TimeCountScript& timer = The<TimeCountScript>();
    ASSERT_TRUE(timer.m_canCountTime);
    // The start-up interstitial comes at 1 s, while the countdown runs.
    FramesUntil([&] { return session->ads()->CoversScreen(); });
    ASSERT_TRUE(session->ads()->CoversScreen());

    const double clock = scene().clock();
    const float left = timer.timeLeft();
    // Outlasts both the countdown and the overlay's delay, so scene time leaking through would
    // show in one of the checks below.
    runner().Wait(10.0);  // twice the countdown
    EXPECT_EQ(scene().clock(), clock);
    EXPECT_EQ(timer.timeLeft(), left);
    EXPECT_EQ(Logged("thua"), 0);
    EXPECT_TRUE(Shown("StartupOverlay"));  // its 4-s delayed call waits too
    // Pressed where the right answer lies under the interstitial. The score must stay at the 1
    // earned before it came, and the four answers must stay on.
    TapRight();
    runner().Wait(1.0);
    EXPECT_EQ(The<ScoreMng>().m_nowScore, 1);
    EXPECT_EQ(AnswersOn(), std::vector<bool>(4, true));

    runner().Tap("Interstitial/Body");
    runner().Frame();
    EXPECT_EQ(Logged("HandleInterstitialLeftApplication event received"), 1);
    EXPECT_TRUE(session->ads()->CoversScreen());
    // Taken before closing, so the one request more that is expected afterwards is the load the
    // game starts when its interstitial closes.
    const std::size_t requests = session->ads()->requests().size();
    runner().Tap("Interstitial/Close");
    runner().Frame();
    EXPECT_EQ(Logged("HandleInterstitialClosed event received"), 1);
    EXPECT_EQ(session->ads()->requests().size(), requests + 1);
    EXPECT_EQ(scene().Find("Interstitial"), nullptr);

    // Time runs again, and so does the countdown; the answers take presses again.
    EXPECT_GT(scene().clock(), clock);
    EXPECT_LT(timer.timeLeft(), left);
    // The press under the interstitial was lost rather than kept for later, so the same question
    // is still open and this one takes the score from 1 to 2.
    TapRight();
    EXPECT_EQ(The<ScoreMng>().m_nowScore, 2);
}

TEST_F(SimulatedAdNetworkInAGameTest, ALateFailureOfAReplacedInterstitialStartsNoSecondRetryChain) {
    Launch(WithAds(5.0, 0.0));
    runner().Wait(2.0);
    // Replaced while loading; its failure, due at 5 s, must not be heard. The new one fails at
    // 7 s and is retried at 17 s and 32 s.
    The<AdsMng>().Request_Interstitial();
    // Ends at 35 s. The retry sent at 17 s fails at 22 s; the one sent at 32 s would fail at 37 s,
    // after the test is over.
    runner().Wait(33.0);
    EXPECT_EQ(session->ads()->requests().size(),
              5u);  // banner, the first, its replacement, two retries
    // The failures at 7 s and 22 s. Had the replaced ad's failure at 5 s been heard, it would have
    // added a line here and begun retries of its own, raising the request count above 5.
    EXPECT_EQ(Logged("HandleInterstitialFailedToLoad event received with message: No fill"), 2);
}

}  // namespace
}  // namespace snapsum
