// The game's one point of contact with the ad network: a banner at the bottom of the screen and
// an interstitial shown when asked, at most once in 10 seconds of frame time, reloaded when it
// closes and retried every 10 seconds while loads fail. Every ad event is logged.
#pragma once

#include <string>

#include "scene/ad_client.h"
#include "scene/component.h"

namespace snapsum {

class AdsMng final : public Component {
public:
    static constexpr float kCoolDownSeconds = 10.0f;
    static constexpr float kRetrySeconds = 10.0f;

    AdsMng(std::string appId, std::string bannerId, std::string interstitialId);
    std::string_view TypeName() const override { return "AdsMng"; }

    // The registered ad manager, or nullptr (also once it has been destroyed).
    static AdsMng* Instance() { return Instance_; }

    float m_timeShowInter = 0.0f;
    int count = 0;  // start-up interstitials shown; only the start-up overlay raises it

    void Request_Interstitial();
    bool Check_Interstitial_Ready() const;
    void Show_Interstitial();
    void Show_Banner();
    void Hide_Banner();

    void HandleAdLoaded(AdHandle sender);
    void HandleAdFailedToLoad(AdHandle sender, std::string_view message);
    void HandleAdOpened(AdHandle sender);
    void HandleAdClosed(AdHandle sender);
    void HandleAdLeftApplication(AdHandle sender);
    void HandleInterstitialLoaded(AdHandle sender);
    void HandleInterstitialFailedToLoad(AdHandle sender, std::string_view message);
    void HandleInterstitialOpened(AdHandle sender);
    void HandleInterstitialClosed(AdHandle sender);
    void HandleInterstitialLeftApplication(AdHandle sender);

    AdHandle banner() const { return m_bannerView; }
    AdHandle interstitial() const { return m_interstitial; }
    // Just past the cool-down's end: nothing shows it, so no frame is needed until then.
    FrameDue NextFrameDue() const override;

private:
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // Any time left refuses a show and is lowered by each frame's time, the dt every component
    // is given; it may end a little below 0, which is over.
    bool CoolingDown() const { return m_timeShowInter > 0.0f; }
    // The wake is asked for this long after the cool-down's end, so that the frame it brings
    // finds it over rather than a hair short of it (the clock and the window's timer round).
    // Where the float frame times still leave a hair above 0 there, it asks once more.
    static constexpr double kCoolDownSlack = 5e-5;
    AdRequest CreateAdRequest() const;
    void Request_Banner();
    AdClient& client() const;
    void Log(std::string_view line) const;

    static inline AdsMng* Instance_ = nullptr;

    const std::string appID_Android;
    const std::string bannerID;
    const std::string interID;
    AdHandle m_bannerView = 0;
    AdHandle m_interstitial = 0;
};

}  // namespace snapsum
