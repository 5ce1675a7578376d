// The mobile ad network client: exactly the operations the ad manager asks of it. A client
// delivers every event on the frame loop; a handle is released only after the delivery of its
// own event is over, so a handler may destroy the ad whose event it is handling.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace snapsum {

using AdHandle = std::uint64_t;  // 0 is no ad

enum class AdGender : std::uint8_t { unknown, male, female };

struct AdDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const AdDate&, const AdDate&) = default;
};

// What goes with every load.
struct AdRequest {
    std::vector<std::string> testDevices;
    std::set<std::string> keywords;
    AdGender gender = AdGender::unknown;
    std::optional<AdDate> birthday;
    std::optional<bool> tagForChildDirectedTreatment;
    std::map<std::string, std::string> extras;
};

struct AdSize {
    int width = 320;
    int height = 50;
};

enum class AdPosition : std::uint8_t { bottom, top };

// One handler per event; each gets the sender, failed-to-load also the network's message.
struct AdEvents {
    std::function<void(AdHandle)> loaded;
    std::function<void(AdHandle, std::string_view message)> failedToLoad;
    std::function<void(AdHandle)> opening;
    std::function<void(AdHandle)> closed;
    std::function<void(AdHandle)> leftApplication;
};

class AdClient {
public:
    virtual ~AdClient() = default;

    // Whether the game pauses while a shown ad has put it in the background; a client whose
    // platform has no such switch ignores it.
    virtual void SetPauseAppOnBackground(bool pause) = 0;
    virtual void Initialize(std::string_view appId) = 0;
    virtual AdHandle CreateBanner(std::string_view unitId, AdSize size, AdPosition position) = 0;
    virtual AdHandle CreateInterstitial(std::string_view unitId) = 0;
    virtual void Subscribe(AdHandle ad, AdEvents events) = 0;
    // Returns at once; the outcome arrives later as the loaded or the failed-to-load event.
    virtual void Load(AdHandle ad, const AdRequest& request) = 0;
    virtual bool IsLoaded(AdHandle ad) const = 0;
    // An interstitial covers the screen until the player closes it; a banner becomes visible.
    virtual void Show(AdHandle ad) = 0;
    // A banner becomes invisible.
    virtual void Hide(AdHandle ad) = 0;
    virtual void Destroy(AdHandle ad) = 0;
};

// A client with no network: it hands out handles and never loads an ad.
class NullAdClient final : public AdClient {
public:
    void SetPauseAppOnBackground(bool) override {}
    void Initialize(std::string_view) override {}
    AdHandle CreateBanner(std::string_view, AdSize, AdPosition) override { return ++last_; }
    AdHandle CreateInterstitial(std::string_view) override { return ++last_; }
    void Subscribe(AdHandle, AdEvents) override {}
    void Load(AdHandle, const AdRequest&) override {}
    bool IsLoaded(AdHandle) const override { return false; }
    void Show(AdHandle) override {}
    void Hide(AdHandle) override {}
    void Destroy(AdHandle) override {}

private:
    AdHandle last_ = 0;
};

}  // namespace snapsum
