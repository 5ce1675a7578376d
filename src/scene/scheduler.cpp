/*
 * Keeps two vectors, delayed calls and running routines, and numbers the entries of both from one
 * counter, so a sequence number or routine id is not used twice. Work is compared with the frame
 * it was made in, so what a callback adds waits for a later frame. A routine that ends is only
 * marked; CollectFinished erases the marked ones, as RunRoutines does after its loop, which leaves
 * indices steady while routines run.
 */
#include "scene/scheduler.h"

#include <algorithm>
#include <iterator>

#include "scene/scene.h"
#include "scene/sort_few.h"

namespace snapsum {

void Scheduler::Schedule(ObjectId target, std::string method, double due, std::uint64_t frame) {
    delayedCalls_.push_back({due, nextSequence_++, frame, target, std::move(method)});
}

void Scheduler::RunDelayedCalls(
    double clock, std::uint64_t frame,
    const std::function<void(ObjectId target, const std::string&)>& call) {
    std::vector<DelayedCall> due;
    // Calls that must wait stay in front in their old order. With clock 2.0 and frame 10, a call
    // due at 1.5 leaves the list if scheduled in frame 9 but stays if scheduled in frame 10.
    auto firstLater = std::stable_partition(
        delayedCalls_.begin(), delayedCalls_.end(), [clock, frame](const DelayedCall& c) {
            return !(c.due <= clock + kClockSlack && c.frame < frame);
        });
    // Due calls move to a local list before any runs, so a callback may schedule more without
    // disturbing the loop below.
    std::move(firstLater, delayedCalls_.end(), std::back_inserter(due));
    delayedCalls_.erase(firstLater, delayedCalls_.end());
    SortFew(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (const DelayedCall& c : due) {
        call(c.target, c.method);
    }
}

std::optional<double> Scheduler::EarliestCall() const {
    if (delayedCalls_.empty()) {
        return std::nullopt;
    }
    return std::min_element(
               delayedCalls_.begin(), delayedCalls_.end(),
               [](const DelayedCall& a, const DelayedCall& b) { return a.due < b.due; })
        ->due;
}

RoutineHandle Scheduler::StartRoutine(ObjectId owner, std::uint64_t frame,
                                      std::unique_ptr<Routine> routine) {
    const std::uint64_t id = nextSequence_++;
    routines_.push_back({id, owner, frame, std::move(routine)});
    // Begin() may start or stop routines itself: find ours again by id afterwards.
    Routine* started = routines_.back().routine.get();
    // Growing the vector moves the unique_ptr, not the Routine it owns, so this pointer outlasts
    // routines that Begin adds. A false return means the routine has already ended.
    if (!started->Begin()) {
        Finish(id);
    }
    return {id};
}

void Scheduler::Finish(std::uint64_t id) {
    for (auto& running : routines_) {
        if (running.id == id) {
            running.finished = true;
        }
    }
}

void Scheduler::StopRoutines(ObjectId owner) {
    // Mark first, then tell: OnStopped may start a new routine, which must not be stopped.
    std::vector<Routine*> stopped;
    for (auto& running : routines_) {
        if (running.owner == owner && !running.finished) {
            running.finished = true;
            stopped.push_back(running.routine.get());
        }
    }
    for (Routine* routine : stopped) {
        // Routines that had already finished were passed over above, so they are not told again.
        routine->OnStopped();
    }
}

void Scheduler::RunRoutines(float dt, std::uint64_t frame,
                            const std::function<bool(ObjectId)>& alive) {
    // Index loop: a resumed routine may start another, which grows the vector.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        // Begin was the step for the starting frame: a routine started in frame 7 is first resumed
        // in frame 8.
        if (routines_[i].finished || routines_[i].frame >= frame) {
            continue;
        }
        if (!alive(routines_[i].owner)) {
            // A routine whose owner is gone ends without OnStopped.
            routines_[i].finished = true;
            continue;
        }
        Routine* routine = routines_[i].routine.get();
        // Copied before Resume, which may grow the vector and move the entry.
        const std::uint64_t id = routines_[i].id;
        if (!routine->Resume(dt)) {
            Finish(id);
        }
    }
    CollectFinished();
}

void Scheduler::CollectFinished() {
    std::erase_if(routines_, [](const RunningRoutine& r) { return r.finished; });
}

void Scheduler::Clear() {
    routines_.clear();
    delayedCalls_.clear();
}

}  // namespace snapsum
