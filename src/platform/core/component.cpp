/*
 * Switches a component on and off, marks it for removal, and passes routine and delayed-call
 * requests on to its world.
 */
#include "platform/core/component.h"

#include "platform/core/world.h"

namespace dd {

void Component::setEnabled(bool enabled) {
    if (removing_ || enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive object just the flag changes, and the world is not told to run any activation
    // or deactivation.
    if (destroyed_ || !object_->activeInHierarchy()) return;
    if (enabled)
        world().activateComponent(*this);
    else
        world().deactivateComponent(*this);
}

void Component::destroy() {
    if (removing_) return;
    // Has to come before removing_ is set: setEnabled returns at once when that flag is up, and
    // the component would be marked destroyed without being deactivated.
    setEnabled(false);
    removing_ = true;
    world().markDestroyed(*this);
}

RoutineHandle Component::startRoutine(Routine routine) {
    return world().startRoutine(*this, std::move(routine));
}
void Component::stopRoutine(RoutineHandle handle) {
    world().stopRoutine(handle);
}
void Component::stopAllRoutines() {
    world().stopRoutinesOf(*this);
}
bool Component::routineRunning(RoutineHandle handle) const {
    return world().routineRunning(handle);
}

void Component::invoke(std::string name, double delay, std::function<void()> operation) {
    world().invoke(*this, std::move(name), delay, std::move(operation));
}
void Component::cancelInvoke(const std::string& name) {
    world().cancelInvoke(*this, &name);
}
void Component::cancelInvoke() {
    world().cancelInvoke(*this, nullptr);
}
bool Component::isInvoking(const std::string& name) const {
    return world().isInvoking(*this, name);
}

}  // namespace dd
