/*
 * Forwards a component's requests to the scene its node belongs to, passing the component along so
 * that each delayed call or routine is tied to it, and keeps the component's own table of methods
 * callable by name. The forwarding goes through node_, so it needs the node to be set first.
 */
#include "scene/component.h"

#include <string>

#include "scene/node.h"
#include "scene/scene.h"

namespace snapsum {

Scene& Component::scene() const {
    return node_->scene();
}

const Services& Component::services() const {
    return node_->scene().services();
}

void Component::Destroy() {
    // Once destroyed_ is set, further calls do nothing.
    if (!destroyed_) {
        scene().DestroyComponent(*this);
    }
}

void Component::Invoke(std::string_view method, float delay) {
    scene().Schedule(*this, method, delay);
}

RoutineHandle Component::StartRoutine(std::unique_ptr<Routine> routine) {
    return scene().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutines() {
    scene().StopRoutines(*this);
}

// Publishing a name again replaces the method stored under it.
void Component::Publish(std::string name, std::function<void()> method) {
    published_.insert_or_assign(std::move(name), std::move(method));
}

bool Component::IsPublished(std::string_view method) const {
    return published_.find(method) != published_.end();
}

bool Component::CallPublished(std::string_view method) {
    const auto found = published_.find(method);
    if (found == published_.end()) {
        scene().Report(std::string(TypeName()) + " on '" + node_->path() +
                       "' publishes no method '" + std::string(method) + "'");
        return false;
    }
    // Copy: the method may replace the table (it never should, but a copy costs nothing here).
    const std::function<void()> call = found->second;
    call();
    return true;
}

}  // namespace snapsum
