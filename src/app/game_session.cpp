/*
 * Assembles a playable session: picks the store and the random source from the options, bundles
 * them with the front end's services, then builds and launches the scene before a runner is put on
 * it.
 */
#include "app/game_session.h"

#include "app/scene_builder.h"
#include "platform/file_store.h"

namespace snapsum {

std::unique_ptr<GameSession> GameSession::Create(const SessionOptions& options,
                                                 FrontEndServices frontEnd) {
    auto session = std::unique_ptr<GameSession>(new GameSession(frontEnd));
    if (options.dataDir) {
        session->store_ = std::make_unique<FileStore>(*options.dataDir, frontEnd.diagnostics);
    } else {
        session->store_ = std::make_unique<MemoryStore>();
    }
    if (options.draws) {
        auto replay = std::make_unique<ReplayRandom>(*options.draws);
        // random_ takes ownership below, so this plain pointer is taken before the move;
        // randomError reads the replay's failure through it.
        session->replay_ = replay.get();
        session->random_ = std::move(replay);
    } else {
        // Recorded draws win over a seed; with neither, the seed is a fixed 1.
        session->random_ = std::make_unique<FastRandom>(options.seed.value_or(1));
    }
    session->ads_ = std::make_unique<NullAdClient>();

    // Dereferences the store, random source and ad client, so all three must be set by now.
    const Services services{*session->store_,        frontEnd.audio, session->urls_,
                            frontEnd.log,            frontEnd.diagnostics,
                            *session->random_,       *session->ads_};
    LoopSettings loop;
    loop.maxDt = options.maxDt;
    session->scene_ = std::make_unique<Scene>(services, loop);
    BuildScene(*session->scene_);
    session->scene_->Launch();
    session->runner_ = std::make_unique<HeadlessRunner>(*session->scene_);
    return session;
}

std::string GameSession::randomError() const {
    // Empty both when no draws are replayed and when the replay has not failed.
    return replay_ != nullptr && replay_->failed() ? replay_->error() : std::string{};
}

}  // namespace snapsum
