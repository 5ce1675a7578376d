// One running game: the services it draws on and its scene, built and launched. The scripted
// driver and the desktop front end both play through a session.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/reader/announcer.h"
#include "scene/ad_client.h"
#include "scene/headless_runner.h"
#include "scene/scene.h"
#include "scene/services.h"
#include "services/random.h"
#include "services/simulated_ad_client.h"

namespace snapsum {

struct SessionOptions {
    std::optional<std::uint64_t> seed;               // none: the caller's default
    std::optional<std::vector<std::int32_t>> draws;  // replay these draws instead
    double maxDt = 1.0 / 3.0;
    // The simulated ad network's latency and fill; none: a network that never answers
    // (tests that are not about ads).
    struct AdNetwork {
        double latency = 1.0;  // seconds from a load to its answer
        double fill = 1.0;     // probability that a load fills
    };
    std::optional<AdNetwork> adNetwork;
    // Reduced motion: the scene's calm motion, the animations drawn as cross-fades.
    bool calmMotion = false;
    // More time: each timed question allows 15 s instead of 5 (GameMng::moreTime).
    bool moreTime = false;
};

// What the session takes from its front end: the services that touch the machine it runs on.
struct FrontEndServices {
    Store& store;
    Audio& audio;
    UrlOpener& urls;
    Log& log;
    Diagnostics& diagnostics;
};

class GameSession {
public:
    // Builds the scene and launches it: every creation step and the start-up step have run,
    // no frame yet. Without a seed or draws the seed is 1.
    static std::unique_ptr<GameSession> Create(const SessionOptions& options,
                                               FrontEndServices frontEnd);

    Scene& scene() { return *scene_; }
    HeadlessRunner& runner() { return *runner_; }
    Store& store() { return frontEnd_.store; }
    // The simulated ad network, or nullptr when the session has none.
    SimulatedAdClient* ads() { return simulatedAds_; }
    Audio& audio() { return frontEnd_.audio; }
    // The link last handed to the system, or "".
    const std::string& lastUrl() const { return urls_.last; }
    // A replay that could not give a draw it was asked for, or "" while all is well.
    std::string randomError() const;
    // The seed of the question draws, so a game can be replayed; none while draws are replayed.
    std::optional<std::uint64_t> seed() const { return seed_; }
    // What a screen reader has been told of the game so far.
    const Announcer& announcer() const { return *announcer_; }
    // More time, an assist of the session that is never stored: on, the next game started gives
    // each timed question 15 s; a game under way keeps the time it started with.
    bool moreTime() const;
    void SetMoreTime(bool on);

private:
    // Passes links on to the front end's opener and remembers the last one.
    struct RememberingUrlOpener final : UrlOpener {
        explicit RememberingUrlOpener(UrlOpener& forward) : next(forward) {}
        void OpenUrl(std::string_view url) override {
            last = url;
            next.OpenUrl(url);
        }
        UrlOpener& next;
        std::string last;
    };

    // Hands the score keeper each raise the store's medium settled after RaiseInt answered, at
    // the start of a frame (a paused one too), and asks for that frame at once.
    struct SettledRaises final : FrameFeeder {
        explicit SettledRaises(Store& from) : store(from) {}
        void BeforeFrame() override;
        FrameDue NextFrameDue() const override {
            return store.HasSettledRaises() ? FrameDue::Now() : FrameDue::Never();
        }
        Store& store;
        const Scene* scene = nullptr;  // whose score keeper is told
    };

    explicit GameSession(FrontEndServices frontEnd)
        : frontEnd_(frontEnd), urls_(frontEnd.urls), settled_(frontEnd.store) {}

    FrontEndServices frontEnd_;
    RememberingUrlOpener urls_;
    SettledRaises settled_;
    std::unique_ptr<RandomSource> random_;
    ReplayRandom* replay_ = nullptr;
    std::optional<std::uint64_t> seed_;
    std::unique_ptr<AdClient> ads_;
    SimulatedAdClient* simulatedAds_ = nullptr;
    // Before the scene, which tells it of every frame, so it goes after the scene.
    std::unique_ptr<Announcer> announcer_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<HeadlessRunner> runner_;
};

}  // namespace snapsum
