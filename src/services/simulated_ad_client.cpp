/*
 * Plays an ad network inside the scene. Calls change an ad's record in `ads_` and queue its events
 * with a due time on the scene's clock; Pump() takes the due ones before a frame, and Deliver()
 * updates the record and then calls the subscriber. Clicks on the ads' nodes go through the same
 * queue, so handlers run from Pump() and not from inside the call or click that caused them.
 * Attach() has to come first for time to pass and nodes to appear: until then the clock reads 0.
 */
#include "services/simulated_ad_client.h"

#include <algorithm>

#include "scene/scene.h"
#include "scene/services.h"
#include "scene/sort_few.h"

namespace snapsum {

namespace {

constexpr Colour kAdInk = Colour::Bytes(255, 255, 255);
constexpr Colour kAdBody = Colour::Bytes(155, 48, 255);
constexpr Colour kAdShade = Colour::Bytes(18, 20, 28, 235);
constexpr Colour kBanner = Colour::Bytes(60, 66, 82);

Node& AddPlaced(Node& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    Node& node = parent.AddChild(std::move(name));
    node.rect = {anchor, pivot, position, size};
    return node;
}

Text& AddCaption(Node& parent, std::string text, float size, Vec2 box) {
    Node& node = AddPlaced(parent, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, box);
    Text& label = node.AddText(std::move(text));
    label.fontSize = size;
    label.colour = kAdInk;
    label.bold = true;
    return label;
}

}  // namespace

SimulatedAdClient::SimulatedAdClient(Diagnostics& diagnostics, SimulatedAdSettings settings)
    : diagnostics_(diagnostics),
      settings_(settings),
      // Its own draws, apart from the questions': a seeded game asks the same questions
      // whatever the ads do.
      random_(settings.seed ^ 0x5eed'ad5u) {}

SimulatedAdClient::~SimulatedAdClient() = default;

void SimulatedAdClient::Attach(Scene& scene) {
    scene_ = &scene;
    scene.AddFeeder(*this);
}

// An event counts as due with the same kClockSlack as in Pump(), so a frame asked for at once is
// one in which Pump() hands the event over. An empty queue asks for no frame.
FrameDue SimulatedAdClient::NextFrameDue() const {
    FrameDue due = FrameDue::Never();
    for (const Queued& queued : queue_) {
        due =
            due.Or(queued.due <= Now() + kClockSlack ? FrameDue::Now() : FrameDue::At(queued.due));
    }
    return due;
}

double SimulatedAdClient::Now() const {
    return scene_ != nullptr ? scene_->clock() : 0.0;
}

// A destroyed ad can stay in the map until the delivery under way ends; it is reported as missing
// here, so callers need no check of their own.
SimulatedAdClient::Ad* SimulatedAdClient::Find(AdHandle ad) {
    const auto found = ads_.find(ad);
    return found == ads_.end() || found->second.destroyed ? nullptr : &found->second;
}

const SimulatedAdClient::Ad* SimulatedAdClient::Find(AdHandle ad) const {
    const auto found = ads_.find(ad);
    return found == ads_.end() || found->second.destroyed ? nullptr : &found->second;
}

// Only reports: the call that was made too early still goes ahead.
void SimulatedAdClient::CheckInitialized(std::string_view call) {
    if (!initialized_) {
        diagnostics_.Report("ad client: " + std::string(call) + " before Initialize");
    }
}

void SimulatedAdClient::SetPauseAppOnBackground(bool) {}

void SimulatedAdClient::Initialize(std::string_view appId) {
    if (initialized_) {
        diagnostics_.Report("ad client: Initialize called again");
        return;
    }
    initialized_ = true;
    appId_ = appId;
}

// Handles count up from 1 and are not reused, so a late event cannot reach a newer ad. The
// position is ignored: ShowBannerNode() puts the banner at the bottom centre.
AdHandle SimulatedAdClient::CreateBanner(std::string_view unitId, AdSize size, AdPosition) {
    CheckInitialized("CreateBanner");
    const AdHandle handle = nextHandle_++;
    Ad& ad = ads_[handle];
    ad.kind = Kind::banner;
    ad.unit = unitId;
    ad.size = size;
    return handle;
}

AdHandle SimulatedAdClient::CreateInterstitial(std::string_view unitId) {
    CheckInitialized("CreateInterstitial");
    const AdHandle handle = nextHandle_++;
    Ad& ad = ads_[handle];
    ad.kind = Kind::interstitial;
    ad.unit = unitId;
    return handle;
}

// Replaces whatever handlers the ad had; an unknown handle is ignored without a report.
void SimulatedAdClient::Subscribe(AdHandle handle, AdEvents events) {
    if (Ad* ad = Find(handle)) {
        ad->events = std::move(events);
    }
}

void SimulatedAdClient::Load(AdHandle handle, const AdRequest& request) {
    Ad* ad = Find(handle);
    if (ad == nullptr) {
        diagnostics_.Report("ad client: Load of an ad that does not exist");
        return;
    }
    requests_.push_back(request);
    ad->state = State::loading;
    bool fills = settings_.fill >= 1.0;
    // A draw is taken only when the outcome is open; a fill of 0 or 1 leaves the random sequence
    // where it was. With a fill of 0.25, draws below 4194304 of the 16777216 steps fill.
    if (settings_.fill > 0.0 && settings_.fill < 1.0) {
        constexpr std::int32_t kSteps = 1 << 24;
        fills = static_cast<double>(random_.Range(0, kSteps)) / kSteps < settings_.fill;
    }
    if (fills) {
        Enqueue(handle, Event::loaded, {}, settings_.latency);
    } else {
        Enqueue(handle, Event::failedToLoad, "No fill", settings_.latency);
    }
}

bool SimulatedAdClient::IsLoaded(AdHandle handle) const {
    const Ad* ad = Find(handle);
    return ad != nullptr && ad->state == State::loaded;
}

void SimulatedAdClient::Show(AdHandle handle) {
    Ad* ad = Find(handle);
    if (ad == nullptr) {
        return;
    }
    // The wish is kept in `visible` even while the banner has no node yet; ShowBannerNode()
    // applies it once the load is answered.
    if (ad->kind == Kind::banner) {
        ad->visible = true;
        if (Node* node = scene_ != nullptr ? scene_->FindNode(ad->node) : nullptr) {
            node->SetActive(true);
        }
        return;
    }
    // One interstitial at a time, and each showing needs a load of its own, since Close() sets the
    // state back to none.
    if (ad->state != State::loaded || CoversScreen()) {
        diagnostics_.Report("ad client: the interstitial is not ready to show");
        return;
    }
    ad->state = State::shown;
    ShowInterstitialNode(handle, *ad);
    Enqueue(handle, Event::opening);
}

void SimulatedAdClient::Hide(AdHandle handle) {
    Ad* ad = Find(handle);
    if (ad == nullptr || ad->kind != Kind::banner) {
        return;
    }
    ad->visible = false;
    if (Node* node = scene_ != nullptr ? scene_->FindNode(ad->node) : nullptr) {
        node->SetActive(false);
    }
}

// Queued events are left in place: Deliver() no longer finds the ad and drops them. An
// interstitial destroyed while shown therefore goes without a closed event.
void SimulatedAdClient::Destroy(AdHandle handle) {
    Ad* ad = Find(handle);
    if (ad == nullptr) {
        return;
    }
    RemoveNode(*ad);
    ad->destroyed = true;
    // Released at once unless one of its events is being handled; then after the delivery.
    if (delivering_ == 0) {
        ads_.erase(handle);
    }
}

// The state alone decides, as only Show() sets `shown` and only for interstitials; a banner on
// screen stays `loaded`.
bool SimulatedAdClient::CoversScreen() const {
    return std::any_of(ads_.begin(), ads_.end(), [](const auto& entry) {
        return !entry.second.destroyed && entry.second.state == State::shown;
    });
}

// Even with no delay the event waits for the next Pump(). The sequence number keeps events with
// the same due time in the order they were queued.
void SimulatedAdClient::Enqueue(AdHandle ad, Event event, std::string message, double delay) {
    queue_.push_back({Now() + delay, nextSequence_++, ad, event, std::move(message)});
}

void SimulatedAdClient::Pump() {
    const double now = Now() + kClockSlack;
    std::vector<Queued> due;
    // The due events move to a list of their own before a handler runs, because handlers may
    // enqueue more and so reallocate `queue_`; what they add waits for the next Pump(). At clock
    // 2.0, events due at 1.5 and 2.0 are taken and one due at 3.0 stays.
    const auto later = std::stable_partition(queue_.begin(), queue_.end(),
                                             [now](const Queued& q) { return q.due > now; });
    std::move(later, queue_.end(), std::back_inserter(due));
    queue_.erase(later, queue_.end());
    SortFew(due.begin(), due.end(), [](const Queued& a, const Queued& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (const Queued& queued : due) {
        Deliver(queued);
    }
    // Sweeps up the records that Destroy() could only mark while a handler was running.
    std::erase_if(ads_, [](const auto& entry) { return entry.second.destroyed; });
}

void SimulatedAdClient::Deliver(const Queued& queued) {
    Ad* ad = Find(queued.ad);
    if (ad == nullptr) {
        return;  // a destroyed ad's late events are dropped
    }
    // The ad's new state first, then the handler: a copy, as the handler may destroy this ad.
    std::function<void()> handler;
    const AdEvents& events = ad->events;
    // Copies the handler and the handle into the closure, so nothing in it points into the ad's
    // record. Without a subscriber the result is empty and the call below is skipped.
    const auto bind = [&queued](const std::function<void(AdHandle)>& handle) {
        return handle ? std::function<void()>([handle, ad = queued.ad] { handle(ad); })
                      : std::function<void()>();
    };
    switch (queued.event) {
        case Event::loaded:
            ad->state = State::loaded;
            // The banner's node is made before the handler runs, so a handler that hides or
            // destroys the ad finds the node there.
            if (ad->kind == Kind::banner) {
                ShowBannerNode(queued.ad, *ad);
            }
            handler = bind(events.loaded);
            break;
        case Event::failedToLoad:
            ad->state = State::failed;
            if (events.failedToLoad) {
                // Holding `queued` by reference is enough: the closure runs before Deliver()
                // returns, and Pump()'s list outlives it.
                handler = [handle = events.failedToLoad, &queued] {
                    handle(queued.ad, queued.message);
                };
            }
            break;
        case Event::opening:
            handler = bind(events.opening);
            break;
        case Event::closed:
            handler = bind(events.closed);
            break;
        case Event::leftApplication:
            handler = bind(events.leftApplication);
            break;
    }
    if (handler) {
        // While this is above 0, Destroy() marks records instead of erasing them, whichever ad it
        // is given. A count rather than a flag, so that one delivery inside another does not end
        // the outer one's protection.
        ++delivering_;
        handler();
        --delivering_;
    }
}

void SimulatedAdClient::ShowBannerNode(AdHandle handle, Ad& ad) {
    // A banner that already has its node keeps it when it is loaded again, so there are not two on
    // top of each other.
    if (scene_ == nullptr || ad.node != 0) {
        return;
    }
    // Ad sizes are in a phone's density-independent pixels, 360 of them across the canvas.
    const float unitsToCanvas = scene_->canvas().x / 360.0f;
    // On a canvas 1080 wide the factor is 3, and a 320 by 50 ad becomes 960 by 150.
    const Vec2 size{static_cast<float>(ad.size.width) * unitsToCanvas,
                    static_cast<float>(ad.size.height) * unitsToCanvas};
    Node& node = AddPlaced(scene_->root(), "AdBanner", {0.5f, 1.0f}, {0.5f, 1.0f}, {}, size);
    node.AddImage({}, kBanner).cornerRadius = 12.0f;
    // Captures the handle, not the record, which may be gone by the time of a click. Both events
    // are due at the same moment and arrive in the order queued here.
    node.AddButton().onClick = [this, handle] {
        Enqueue(handle, Event::opening);
        Enqueue(handle, Event::leftApplication);
    };
    AddCaption(node, "Ad  \xC2\xB7  your banner here", 48.0f, size);
    // The id is kept rather than a pointer, and is looked up again at each use, so a node that has
    // gone is simply not found.
    ad.node = node.id();
    // A Hide() made before the load was answered takes effect here.
    node.SetActive(ad.visible);
}

void SimulatedAdClient::ShowInterstitialNode(AdHandle handle, Ad& ad) {
    if (scene_ == nullptr) {
        return;
    }
    // The body and the close button are children of the cover, so the ad keeps one id and
    // RemoveNode() has one node to destroy.
    Node& cover =
        AddPlaced(scene_->root(), "Interstitial", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, scene_->canvas());
    cover.AddImage({}, kAdShade);
    Node& body =
        AddPlaced(cover, "Body", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 40.0f}, {900.0f, 1300.0f});
    body.AddImage({}, kAdBody).cornerRadius = 48.0f;
    body.AddButton().onClick = [this, handle] { Enqueue(handle, Event::leftApplication); };
    AddCaption(body, "Ad\n\nA simulated interstitial", 72.0f, {800.0f, 600.0f});
    Node& close =
        AddPlaced(cover, "Close", {1.0f, 0.0f}, {0.5f, 0.5f}, {-110.0f, 150.0f}, {140.0f, 140.0f});
    close.AddImage({}, Colour::Bytes(255, 255, 255, 60)).cornerRadius = 70.0f;
    close.AddButton().onClick = [this, handle] { Close(handle); };
    close.button()->name = [] { return std::string("Close ad"); };
    AddCaption(close, "\xC3\x97", 90.0f, {140.0f, 140.0f});
    ad.node = cover.id();
    scene_->SetModal(&cover);
}

void SimulatedAdClient::RemoveNode(Ad& ad) {
    if (scene_ == nullptr || ad.node == 0) {
        return;
    }
    if (Node* node = scene_->FindNode(ad.node)) {
        // Let go of as the modal before it is destroyed, so the scene is not left holding a node
        // that is going away.
        if (scene_->modal() == node) {
            scene_->SetModal(nullptr);
        }
        node->Destroy();
    }
    // Back to 0, which means no node: a second call does nothing.
    ad.node = 0;
}

void SimulatedAdClient::Close(AdHandle handle) {
    Ad* ad = Find(handle);
    // A second click on the close button finds the state already changed and stops here, so one
    // showing sends one closed event.
    if (ad == nullptr || ad->state != State::shown) {
        return;
    }
    ad->state = State::none;  // shown once, spent
    RemoveNode(*ad);
    Enqueue(handle, Event::closed);
}

SimulatedAdClient::State SimulatedAdClient::bannerState() const {
    // The map runs in handle order, so with several banners the oldest one left answers;
    // bannerShown() picks the same one.
    for (const auto& [handle, ad] : ads_) {
        if (!ad.destroyed && ad.kind == Kind::banner) {
            return ad.state;
        }
    }
    return State::none;
}

bool SimulatedAdClient::bannerShown() const {
    for (const auto& [handle, ad] : ads_) {
        if (!ad.destroyed && ad.kind == Kind::banner) {
            return ad.state == State::loaded && ad.visible;
        }
    }
    return false;
}

SimulatedAdClient::State SimulatedAdClient::interstitialState() const {
    State state = State::none;
    // No early return here: handles rise with each ad made, so the last match is the newest.
    for (const auto& [handle, ad] : ads_) {
        if (!ad.destroyed && ad.kind == Kind::interstitial) {
            state = ad.state;  // the newest one counts
        }
    }
    return state;
}

std::string_view SimulatedAdClient::StateName(State state) {
    switch (state) {
        case State::none:
            return "none";
        case State::loading:
            return "loading";
        case State::loaded:
            return "loaded";
        case State::failed:
            return "failed";
        case State::shown:
            return "shown";
    }
    // Reached only by a value outside the enumeration.
    return "none";
}

}  // namespace snapsum
