// A scene on in-memory services with an ad client that writes every call down, in order, into
// the same timeline as the game's log, and answers only when the test says so: IsLoaded is what
// the test sets, and an ad's events fire when the test fires them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/content/scene_builder.h"
#include "engine/random_source.h"
#include "game/ads/ads_mng.h"
#include "scene/ad_client.h"
#include "scene/headless_runner.h"
#include "scene/scene.h"
#include "scene/services.h"

namespace snapsum::fixtures {

inline constexpr const char* kLogPrefix = "log: ";

// The game's log, written into the timeline as "log: LINE".
class TimelineLog final : public Log {
public:
    explicit TimelineLog(std::vector<std::string>& timeline) : timeline_(timeline) {}
    void Info(std::string_view line) override {
        timeline_.push_back(kLogPrefix + std::string(line));
    }

private:
    std::vector<std::string>& timeline_;
};

enum class AdEvent : std::uint8_t { loaded, failedToLoad, opening, closed, leftApplication };

class RecordingAdClient final : public AdClient {
public:
    explicit RecordingAdClient(std::vector<std::string>& timeline) : timeline_(timeline) {}

    void SetPauseAppOnBackground(bool pause) override {
        Call(std::string("SetPauseAppOnBackground(") + (pause ? "true" : "false") + ")");
    }
    void Initialize(std::string_view appId) override {
        Call("Initialize(" + std::string(appId) + ")");
    }
    AdHandle CreateBanner(std::string_view unitId, AdSize size, AdPosition position) override {
        const AdHandle handle = next_++;
        Call("CreateBanner(" + std::string(unitId) + ", " + std::to_string(size.width) + "x" +
             std::to_string(size.height) + ", " +
             (position == AdPosition::bottom ? "bottom" : "top") + ") -> " +
             std::to_string(handle));
        return handle;
    }
    AdHandle CreateInterstitial(std::string_view unitId) override {
        const AdHandle handle = next_++;
        Call("CreateInterstitial(" + std::string(unitId) + ") -> " + std::to_string(handle));
        return handle;
    }
    void Subscribe(AdHandle ad, AdEvents events) override {
        const bool all = events.loaded && events.failedToLoad && events.opening && events.closed &&
                         events.leftApplication;
        Call("Subscribe(" + std::to_string(ad) + (all ? ")" : ", not every event)"));
        subscribed_[ad] = std::move(events);
    }
    void Load(AdHandle ad, const AdRequest& request) override {
        Call("Load(" + std::to_string(ad) + ")");
        loads.emplace_back(ad, request);
    }
    bool IsLoaded(AdHandle ad) const override {
        ++isLoadedAsks;
        return loaded.contains(ad);
    }
    void Show(AdHandle ad) override {
        Call("Show(" + std::to_string(ad) + ")");
        if (onShow) {
            onShow(ad);
        }
    }
    void Hide(AdHandle ad) override { Call("Hide(" + std::to_string(ad) + ")"); }
    void Destroy(AdHandle ad) override { Call("Destroy(" + std::to_string(ad) + ")"); }

    // Delivers one event of `ad` to the handlers it was subscribed with.
    void Fire(AdHandle ad, AdEvent event, std::string_view message = {}) {
        const auto found = subscribed_.find(ad);
        if (found == subscribed_.end()) {
            ADD_FAILURE() << "ad " << ad << " has no handlers";
            return;
        }
        // A copy: a handler may subscribe a new ad, which may move this entry.
        const AdEvents events = found->second;
        switch (event) {
            case AdEvent::loaded:
                events.loaded(ad);
                break;
            case AdEvent::failedToLoad:
                events.failedToLoad(ad, message);
                break;
            case AdEvent::opening:
                events.opening(ad);
                break;
            case AdEvent::closed:
                events.closed(ad);
                break;
            case AdEvent::leftApplication:
                events.leftApplication(ad);
                break;
        }
    }

    std::set<AdHandle> loaded;                          // what IsLoaded reports
    std::function<void(AdHandle)> onShow;               // runs inside Show
    std::vector<std::pair<AdHandle, AdRequest>> loads;  // every Load, in order
    mutable int isLoadedAsks = 0;

private:
    void Call(std::string call) { timeline_.push_back(std::move(call)); }

    std::vector<std::string>& timeline_;
    AdHandle next_ = 1;
    std::map<AdHandle, AdEvents> subscribed_;
};

class FirstOfRange final : public RandomSource {
public:
    std::int32_t Range(std::int32_t min, std::int32_t /*max*/) override { return min; }
};

// The handles the ad manager's start step makes, in the order it makes them.
inline constexpr AdHandle kBanner = 1;
inline constexpr AdHandle kInterstitial = 2;

class AdSceneTest : public ::testing::Test {
protected:
    static constexpr const char* kAppId = "app-id";
    static constexpr const char* kBannerUnit = "banner-unit";
    static constexpr const char* kInterstitialUnit = "interstitial-unit";

    void TearDown() override { EXPECT_EQ(diagnostics.lines, std::vector<std::string>{}); }

    AdsMng& AddAdsMng(Node& parent, std::string name = "Ads") {
        return parent.AddChild(std::move(name))
            .AddComponent<AdsMng>(kAppId, kBannerUnit, kInterstitialUnit);
    }
    // The timeline written since the last call.
    std::vector<std::string> Take() { return std::exchange(timeline, {}); }
    // The log lines in the timeline since the last Take, without their prefix.
    std::vector<std::string> Logged() const {
        std::vector<std::string> lines;
        for (const std::string& entry : timeline) {
            if (entry.starts_with(kLogPrefix)) {
                lines.push_back(entry.substr(std::string_view(kLogPrefix).size()));
            }
        }
        return lines;
    }
    static std::string LogEntry(const std::string& line) { return kLogPrefix + line; }

    // Declared before the scene, which writes to them until it is gone.
    std::vector<std::string> timeline;
    TimelineLog log{timeline};
    RecordingDiagnostics diagnostics;
    MemoryStore store;
    MemoryAudio audio;
    RecordingUrlOpener urls;
    FirstOfRange random;
    RecordingAdClient ads{timeline};
    Scene scene{Services{store, audio, urls, log, diagnostics, random, ads}, kCanvas};
    HeadlessRunner runner{scene};
};

}  // namespace snapsum::fixtures
