/*
 * Keeps a banner and an interstitial as handles of the ad client, and turns the client's events
 * into log lines and reloads. Start initializes the client and requests both ads; a request
 * destroys the ad it replaces, subscribes the handlers, then loads. The interstitial is requested
 * again at once when it closes and after a delay when its load fails, while a failed banner load
 * is only logged. A show starts a cool-down that Update counts down and NextFrameDue turns into
 * the next wake.
 */
#include "game/ads/ads_mng.h"

#include "scene/scene.h"

namespace snapsum {

namespace {

// An event handler bound to the ad manager by id: dropped once the manager is gone.
template <class... Args>
std::function<void(AdHandle, Args...)> Handler(AdsMng& ads,
                                               void (AdsMng::*handler)(AdHandle, Args...)) {
    // The lambda holds the scene and the id, not the manager, so an event that comes late looks
    // the manager up again instead of using a stale pointer. The scene itself must outlive the
    // subscription.
    Scene* scene = &ads.scene();
    const ObjectId id = ads.id();
    return [scene, id, handler](AdHandle sender, Args... args) {
        if (auto* target = dynamic_cast<AdsMng*>(scene->FindComponent(id))) {
            (target->*handler)(sender, args...);
        }
    };
}

}  // namespace

AdsMng::AdsMng(std::string appId, std::string bannerId, std::string interstitialId)
    : appID_Android(std::move(appId)),
      bannerID(std::move(bannerId)),
      interID(std::move(interstitialId)) {
    // HandleInterstitialFailedToLoad passes this same name to Invoke. The compiler does not tie
    // the two strings together, so rename both or neither.
    Publish("Request_Interstitial", [this] { Request_Interstitial(); });
}

AdClient& AdsMng::client() const {
    return services().ads;
}

void AdsMng::Log(std::string_view line) const {
    services().log.Info(line);
}

void AdsMng::Awake() {
    if (Instance_ != nullptr && Instance_ != this) {
        // A second ad manager takes its whole object with it.
        node().Destroy();
        // Leaves Instance_ on the manager that came first.
        return;
    }
    Instance_ = this;
}

void AdsMng::OnDestroy() {
    // A second manager turned away in Awake fails this test, so its end neither clears the
    // registration nor touches the first one's ads.
    if (Instance_ == this) {
        Instance_ = nullptr;
        // The ads are the manager's: they go with it.
        if (m_bannerView != 0) {
            client().Destroy(m_bannerView);
        }
        if (m_interstitial != 0) {
            client().Destroy(m_interstitial);
        }
    }
}

void AdsMng::Start() {
    client().SetPauseAppOnBackground(true);
    client().Initialize(appID_Android);
    Request_Banner();
    Request_Interstitial();
}

void AdsMng::Update(float dt) {
    if (CoolingDown()) {
        m_timeShowInter -= dt;
    }
}

FrameDue AdsMng::NextFrameDue() const {
    // With the clock at 100 and 10 s left, the wake is due at 110.00005. With no cool-down
    // running, the manager asks for no frame.
    if (CoolingDown()) {
        return FrameDue::At(scene().clock() + static_cast<double>(m_timeShowInter) +
                            kCoolDownSlack);
    }
    return FrameDue::Never();
}

AdRequest AdsMng::CreateAdRequest() const {
    AdRequest request;
    request.testDevices.push_back("3.17.0");
    request.testDevices.push_back("0123456789ABCDEF0123456789ABCDEF");
    request.keywords.insert("game");
    request.gender = AdGender::male;
    request.birthday = AdDate{1985, 1, 1};
    request.tagForChildDirectedTreatment = false;
    request.extras.emplace("color_bg", "9B30FF");
    return request;
}

void AdsMng::Request_Banner() {
    // A handle of 0 means no ad. The old one is destroyed before its handle is overwritten,
    // because no other copy of it is kept here.
    if (m_bannerView != 0) {
        client().Destroy(m_bannerView);
    }
    m_bannerView = client().CreateBanner(bannerID, AdSize{320, 50}, AdPosition::bottom);
    // Subscribed before the load begins, so its outcome cannot arrive ahead of the handlers. They
    // are listed by position: loaded, failed, opened, closed, left the application.
    client().Subscribe(
        m_bannerView,
        {Handler(*this, &AdsMng::HandleAdLoaded), Handler(*this, &AdsMng::HandleAdFailedToLoad),
         Handler(*this, &AdsMng::HandleAdOpened), Handler(*this, &AdsMng::HandleAdClosed),
         Handler(*this, &AdsMng::HandleAdLeftApplication)});
    client().Load(m_bannerView, CreateAdRequest());
}

void AdsMng::Request_Interstitial() {
    // Reached from Start, from the retry after a failed load and from the close event; in the last
    // case the ad replaced here is the one just closed.
    if (m_interstitial != 0) {
        client().Destroy(m_interstitial);
    }
    m_interstitial = client().CreateInterstitial(interID);
    client().Subscribe(m_interstitial,
                       {Handler(*this, &AdsMng::HandleInterstitialLoaded),
                        Handler(*this, &AdsMng::HandleInterstitialFailedToLoad),
                        Handler(*this, &AdsMng::HandleInterstitialOpened),
                        Handler(*this, &AdsMng::HandleInterstitialClosed),
                        Handler(*this, &AdsMng::HandleInterstitialLeftApplication)});
    client().Load(m_interstitial, CreateAdRequest());
}

bool AdsMng::Check_Interstitial_Ready() const {
    return m_interstitial != 0 && client().IsLoaded(m_interstitial);
}

void AdsMng::Show_Interstitial() {
    // Tested before readiness, so a request during the cool-down is dropped without a log line.
    if (CoolingDown()) {
        return;
    }
    // Returns before the cool-down is set, so asking too early costs nothing and a later call can
    // show the ad as soon as it has loaded.
    if (!Check_Interstitial_Ready()) {
        Log("Chưa có quảng cáo để hiển thị!");
        return;
    }
    // The cool-down starts before the client is asked, so it holds even if nothing shows.
    m_timeShowInter = kCoolDownSeconds;
    client().Show(m_interstitial);
}

void AdsMng::Show_Banner() {
    if (m_bannerView == 0) {
        Log("Chưa có quảng cáo banner");
        return;
    }
    client().Show(m_bannerView);
}

void AdsMng::Hide_Banner() {
    if (m_bannerView == 0) {
        Log("Chưa có quảng cáo banner");
        return;
    }
    client().Hide(m_bannerView);
}

void AdsMng::HandleAdLoaded(AdHandle) {
    Log("HandleAdLoaded event received");
}

void AdsMng::HandleAdFailedToLoad(AdHandle, std::string_view message) {
    Log("HandleFailedToReceiveAd event received with message: " + std::string(message));
}

void AdsMng::HandleAdOpened(AdHandle) {
    Log("HandleAdOpened event received");
}

void AdsMng::HandleAdClosed(AdHandle) {
    Log("HandleAdClosed event received");
}

void AdsMng::HandleAdLeftApplication(AdHandle) {
    Log("HandleAdLeftApplication event received");
}

void AdsMng::HandleInterstitialLoaded(AdHandle) {
    Log("HandleInterstitialLoaded event received");
}

void AdsMng::HandleInterstitialFailedToLoad(AdHandle, std::string_view message) {
    // Each failure schedules one more request, so attempts go on 10 s apart, plus the loading
    // time, until a load succeeds.
    Invoke("Request_Interstitial", kRetrySeconds);
    Log("HandleInterstitialFailedToLoad event received with message: " + std::string(message));
}

void AdsMng::HandleInterstitialOpened(AdHandle) {
    Log("HandleInterstitialOpened event received");
}

void AdsMng::HandleInterstitialClosed(AdHandle) {
    Request_Interstitial();
    Log("HandleInterstitialClosed event received");
}

void AdsMng::HandleInterstitialLeftApplication(AdHandle) {
    Log("HandleInterstitialLeftApplication event received");
}

}  // namespace snapsum
