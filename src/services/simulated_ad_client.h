// An ad network of our own, for machines that reach none: loads answer after a latency counted
// on the loop's clock, fill is a setting, events are queued and handed over before a frame, a
// loaded banner sits at the bottom of the screen and a shown interstitial covers the screen as
// a node above everything until the player closes it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scene/ad_client.h"
#include "scene/scene.h"
#include "services/random.h"

namespace snapsum {

class Diagnostics;
class Node;
class Scene;

struct SimulatedAdSettings {
    double latency = 1.0;  // seconds of frame time from a load to its answer
    double fill = 1.0;     // probability that a load fills
    std::uint64_t seed = 1;
};

class SimulatedAdClient final : public AdClient, public FrameFeeder {
public:
    enum class State : std::uint8_t { none, loading, loaded, failed, shown };

    SimulatedAdClient(Diagnostics& diagnostics, SimulatedAdSettings settings);
    ~SimulatedAdClient() override;
    // The scene the ads are drawn in: the client makes its nodes at the end of the root, and the
    // scene's frame loop hands its answers over before every frame.
    void Attach(Scene& scene);

    void SetPauseAppOnBackground(bool pause) override;
    void Initialize(std::string_view appId) override;
    AdHandle CreateBanner(std::string_view unitId, AdSize size, AdPosition position) override;
    AdHandle CreateInterstitial(std::string_view unitId) override;
    void Subscribe(AdHandle ad, AdEvents events) override;
    void Load(AdHandle ad, const AdRequest& request) override;
    bool IsLoaded(AdHandle ad) const override;
    void Show(AdHandle ad) override;
    void Hide(AdHandle ad) override;
    void Destroy(AdHandle ad) override;
    // True while a shown interstitial covers the screen.
    bool CoversScreen() const;

    // Hands the events that are due over to their handlers: the frame loop calls it before each
    // frame (BeforeFrame); NextFrameDue is the time of the earliest answer still to come.
    void Pump();
    void BeforeFrame() override { Pump(); }
    FrameDue NextFrameDue() const override;

    // For tests and the scripted-play state.
    const std::vector<AdRequest>& requests() const { return requests_; }
    State bannerState() const;
    bool bannerShown() const;
    State interstitialState() const;
    const std::string& appId() const { return appId_; }

    static std::string_view StateName(State state);

private:
    enum class Kind : std::uint8_t { banner, interstitial };
    enum class Event : std::uint8_t { loaded, failedToLoad, opening, closed, leftApplication };
    struct Ad {
        Kind kind = Kind::banner;
        std::string unit;
        AdSize size;
        State state = State::none;
        bool visible = true;  // a banner's show/hide
        AdEvents events;
        std::uint64_t node = 0;  // id of its node in the scene, 0 while it has none
        bool destroyed = false;
    };
    struct Queued {
        double due;
        std::uint64_t sequence;
        AdHandle ad;
        Event event;
        std::string message;
    };

    Ad* Find(AdHandle ad);
    const Ad* Find(AdHandle ad) const;
    void Enqueue(AdHandle ad, Event event, std::string message = {}, double delay = 0.0);
    void Deliver(const Queued& queued);
    void ShowBannerNode(AdHandle handle, Ad& ad);
    void ShowInterstitialNode(AdHandle handle, Ad& ad);
    void RemoveNode(Ad& ad);
    void Close(AdHandle handle);
    void CheckInitialized(std::string_view call);
    double Now() const;

    Diagnostics& diagnostics_;
    SimulatedAdSettings settings_;
    FastRandom random_;
    Scene* scene_ = nullptr;
    bool initialized_ = false;
    std::string appId_;
    AdHandle nextHandle_ = 1;
    std::uint64_t nextSequence_ = 1;
    std::map<AdHandle, Ad> ads_;
    std::vector<Queued> queue_;
    std::vector<AdRequest> requests_;
    int delivering_ = 0;
};

}  // namespace snapsum
