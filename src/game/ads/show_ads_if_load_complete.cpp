/*
 * Polls the ad manager on each frame for a ready interstitial, while a timer invoked by name runs
 * until it switches the overlay's object off.
 */
#include "game/ads/show_ads_if_load_complete.h"

#include "game/ads/ads_mng.h"
#include "scene/node.h"

namespace snapsum {

ShowAdsIfLoadComplete::ShowAdsIfLoadComplete() {
    Publish("HideAfterTime", [this] { HideAfterTime(); });
}

void ShowAdsIfLoadComplete::Start() {
    // The count lives in the ad manager, so an overlay that starts after it was raised hides at
    // once.
    if (const AdsMng* ads = AdsMng::Instance(); ads != nullptr && ads->count != 0) {
        node().SetActive(false);
    }
    Invoke("HideAfterTime", kWindowSeconds);
}

void ShowAdsIfLoadComplete::Update(float /*dt*/) {
    AdsMng* ads = AdsMng::Instance();
    if (ads != nullptr && ads->count == 0 && ads->Check_Interstitial_Ready()) {
        // Raised first: a show refused by the cool-down is not tried again.
        ++ads->count;
        ads->Show_Interstitial();
    }
}

void ShowAdsIfLoadComplete::HideAfterTime() {
    node().SetActive(false);
}

}  // namespace snapsum
