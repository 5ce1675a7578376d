// The scene's timed work: delayed calls of published methods by name, and the routines resumed
// once per frame, kept on the scene's clock and frame count. The scene owns one and checks who
// may schedule; the scheduler keeps the order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scene/component.h"

namespace snapsum {

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // A call of `method` on `target` in the first frame after `frame` whose clock reaches `due`.
    void Schedule(ObjectId target, std::string method, double due, std::uint64_t frame);
    // Runs the calls due by `clock` (a hair of slack allowed) that were not scheduled in
    // `frame`, in due order, ties in scheduling order. A call made by one of them waits for a
    // later frame.
    void RunDelayedCalls(double clock, std::uint64_t frame,
                         const std::function<void(ObjectId target, const std::string&)>& call);
    // The due time of the earliest delayed call, if any.
    std::optional<double> EarliestCall() const;

    // Adds a routine of `owner` started in `frame` and runs its first step.
    RoutineHandle StartRoutine(ObjectId owner, std::uint64_t frame,
                               std::unique_ptr<Routine> routine);
    // Stops the routines of `owner`; each hears of it once.
    void StopRoutines(ObjectId owner);
    // Resumes, once each, the routines started before `frame` whose owner `alive` still says
    // exists.
    void RunRoutines(float dt, std::uint64_t frame, const std::function<bool(ObjectId)>& alive);
    bool HasRoutines() const { return !routines_.empty(); }
    // Frees the routines that ended.
    void CollectFinished();
    // Drops everything, without telling the routines (the scene is going).
    void Clear();

private:
    struct DelayedCall {
        double due;
        std::uint64_t sequence;
        std::uint64_t frame;
        ObjectId target;
        std::string method;
    };
    struct RunningRoutine {
        std::uint64_t id;
        ObjectId owner;
        std::uint64_t frame;
        std::unique_ptr<Routine> routine;
        bool finished = false;
    };
    void Finish(std::uint64_t id);

    std::uint64_t nextSequence_ = 1;
    std::vector<DelayedCall> delayedCalls_;
    std::vector<RunningRoutine> routines_;
};

}  // namespace snapsum
