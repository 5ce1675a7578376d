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
    void OnEnable() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // Any time left refuses a show and is counted down.
    bool CoolingDown() const { return m_timeShowInter > 0.0f; }
    // The frame time the cool-down counts is read off the scene's clock in whole ticks of
    // 2^-20 s, which the float subtracts exactly: 10 s of frames leave exactly 0, on the same
    // frame however the frames were cut, where summed float frame times land a hair off.
    static constexpr double kTicksPerSecond = 1 << 20;
    // The wake is asked for this long after the cool-down's end, so that the frame it brings
    // finds it over rather than a hair short of it (the clock and the window's timer round).
    static constexpr double kCoolDownSlack = 5e-5;
    // A time on the clock to the nearest tick.
    static double InTicks(double clock);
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
    double countedTo_ = 0.0;  // the clock, in whole ticks, the cool-down was last counted to
};

}  // namespace snapsum
