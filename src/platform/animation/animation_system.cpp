/*
 * Moves the registered animators forward by the clock time since the last pass and hands out
 * controllers shared by path. An animator's step can raise events that add or remove animators, so
 * slots stay put until the pass is over: removal leaves a null, addition goes to the end, and
 * advance() sweeps the nulls last.
 */
#include "platform/animation/animation_system.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/resources/resources.h"

namespace dd {

AnimationSystem::AnimationSystem(World& world) : world_(world) {}
AnimationSystem::~AnimationSystem() = default;

std::shared_ptr<AnimatorController> AnimationSystem::controller(std::string_view path) {
    const std::string key(path);
    if (auto it = controllers_.find(key); it != controllers_.end()) return it->second;
    std::shared_ptr<AnimatorController> loaded;
    if (!world_.hasResources())
        log::error("animator controller " + key + ": no resource store installed");
    else if (auto doc = world_.resources().loadJson(path))
        loaded = AnimatorController::fromJson(*doc, key);
    else
        log::error("animator controller " + key + " could not be read");
    // Null is stored after a failure as well, so the lookup at the top ends later requests early.
    controllers_.emplace(key, loaded);
    return loaded;
}

void AnimationSystem::add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
        animators_.push_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
    std::replace(animators_.begin(), animators_.end(), &animator, static_cast<Animator*>(nullptr));
}

void AnimationSystem::advance(World& world) {
    // The double clock, so that a fixed step adds up exactly over a long clip.
    const double now = world.time().time;
    // A negative lastClock_ marks the first pass, which has no earlier reading. A clock set back
    // from 5.0 to 2.0 gives 0, not -3.0.
    const double dt = lastClock_ < 0 ? world.time().deltaTime : std::max(0.0, now - lastClock_);
    lastClock_ = now;
    // Animators enabled during this pass (from an event) first move next frame.
    const std::size_t n = animators_.size();
    // An index survives the reallocation add() may cause; an iterator would not.
    for (std::size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i]) a->advance(dt);
    std::erase(animators_, nullptr);
}

}  // namespace dd
