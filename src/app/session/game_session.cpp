/*
 * Puts a session together in dependency order: the random source and ad client first, then the
 * scene that is handed them, then the announcer and runner that work on that scene. Afterwards the
 * session looks up the game's own objects again at each call, so a missing one reads as off or is
 * skipped. Score raises that the store settles late come back in through a frame feeder.
 */
#include "app/session/game_session.h"

#include "app/content/node_paths.h"
#include "app/content/scene_builder.h"
#include "game/play/score_mng.h"
#include "game/screens/game_mng.h"

namespace snapsum {

std::unique_ptr<GameSession> GameSession::Create(const SessionOptions& options,
                                                 FrontEndServices frontEnd) {
    auto session = std::unique_ptr<GameSession>(new GameSession(frontEnd));
    if (options.draws) {
        auto replay = std::make_unique<ReplayRandom>(*options.draws);
        // A plain pointer to what random_ owns, kept so that randomError can ask the replay; seed_
        // stays empty on this path.
        session->replay_ = replay.get();
        session->random_ = std::move(replay);
    } else {
        session->seed_ = options.seed.value_or(1);
        session->random_ = std::make_unique<FastRandom>(*session->seed_);
    }
    if (options.adNetwork) {
        auto ads = std::make_unique<SimulatedAdClient>(
            frontEnd.diagnostics,
            SimulatedAdSettings{options.adNetwork->latency, options.adNetwork->fill,
                                options.seed.value_or(1)});
        session->simulatedAds_ = ads.get();
        session->ads_ = std::move(ads);
    } else {
        session->ads_ = std::make_unique<NullAdClient>();
    }

    // Refers to urls_ inside the session, whose address holds because the session lives on the
    // heap.
    const Services services{frontEnd.store,       frontEnd.audio,    session->urls_, frontEnd.log,
                            frontEnd.diagnostics, *session->random_, *session->ads_};
    LoopSettings loop;
    loop.maxDt = options.maxDt;
    session->scene_ = std::make_unique<Scene>(services, kCanvas, loop);
    session->scene_->SetCalmMotion(options.calmMotion);
    if (session->simulatedAds_ != nullptr) {
        session->simulatedAds_->Attach(*session->scene_);
    }
    session->settled_.scene = session->scene_.get();
    session->scene_->AddFeeder(session->settled_);
    BuildScene(*session->scene_);
    session->scene_->Launch();
    // GameOf finds the managers only once BuildScene has run; before that this call would do
    // nothing.
    session->SetMoreTime(options.moreTime);
    session->announcer_ = std::make_unique<Announcer>(*session->scene_);
    session->scene_->AddWatcher(*session->announcer_);
    session->runner_ = std::make_unique<HeadlessRunner>(*session->scene_);
    return session;
}

void GameSession::SettledRaises::BeforeFrame() {
    for (const SettledRaise& settled : store.TakeSettledRaises()) {
        // Instance() is not tied to this session, so the keeper's scene is compared first; a raise
        // with no matching keeper is dropped here.
        if (ScoreMng* score = ScoreMng::Instance(); score != nullptr && &score->scene() == scene) {
            score->Settled(settled);
        }
    }
}

namespace {

GameMng* GameOf(Scene& scene) {
    Node* managers = scene.Find(paths::kManagers);
    return managers != nullptr ? managers->GetComponent<GameMng>() : nullptr;
}

}  // namespace

bool GameSession::moreTime() const {
    const GameMng* game = GameOf(*scene_);
    return game != nullptr && game->moreTime;
}

void GameSession::SetMoreTime(bool on) {
    if (GameMng* game = GameOf(*scene_); game != nullptr && game->moreTime != on) {
        game->moreTime = on;
        scene_->MarkChanged();
    }
}

std::string GameSession::randomError() const {
    return replay_ != nullptr && replay_->failed() ? replay_->error() : std::string{};
}

}  // namespace snapsum
