/*
 * Plays one clip of a controller at a time, writing its curve values to the parts they address and
 * calling listeners for the events it passes. setController, play and onEnable only choose the
 * state and reset the clock; the work is done in advance, which binds curves to parts when needed,
 * collects due events, poses, and delivers last. playCount_ rises at each restart, so that deliver
 * can tell when a listener has started something else.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/animation/animation_event_listener.h"
#include "platform/animation/animation_system.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace dd {

namespace {
// Same slack as the world's waits, so an event at 0.5 s fires in the frame a 0.5 s wait ends.
constexpr double kSlack = 1e-9;
// A frame long enough to pass a loop more often than this fires the events of this many passes.
constexpr int kMaxCyclesPerStep = 64;
// Empty objects for clips() and currentState() to refer to when there is nothing to return.
const std::vector<std::shared_ptr<AnimationClip>> kNoClips;
const std::string kNoState;
}  // namespace

Animator::Animator(std::shared_ptr<AnimatorController> controller) {
    setController(std::move(controller));
}

void Animator::setController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    // Bindings are indexed by the old controller's clips and curves, so they are dropped here and
    // rebuilt by the next advance.
    bound_ = false;
    bindings_.clear();
    curveBinding_.clear();
    state_ = controller_ ? controller_->indexOf(controller_->defaultState()) : -1;
    time_ = 0;
    fresh_ = state_ >= 0;
    ++playCount_;
}

bool Animator::loadController(std::string_view path) {
    auto loaded = world().system<AnimationSystem>().controller(path);
    // On failure the present controller keeps playing.
    if (!loaded) return false;
    setController(std::move(loaded));
    return true;
}

const std::vector<std::shared_ptr<AnimationClip>>& Animator::clips() const {
    return controller_ ? controller_->clips() : kNoClips;
}

bool Animator::play(std::string_view stateName) {
    const int index = controller_ ? controller_->indexOf(stateName) : -1;
    // An unknown name leaves the current state running, whereas naming the current state restarts
    // it.
    if (index < 0) {
        log::warn("animator" + (controller_ ? " " + controller_->name() : std::string()) +
                  " has no state \"" + std::string(stateName) + "\"");
        return false;
    }
    state_ = index;
    time_ = 0;
    fresh_ = true;
    ++playCount_;
    return true;
}

const std::string& Animator::currentState() const {
    return state_ >= 0 ? controller_->clips()[static_cast<std::size_t>(state_)]->name() : kNoState;
}

std::shared_ptr<AnimationClip> Animator::currentClip() const {
    return state_ >= 0 ? controller_->clips()[static_cast<std::size_t>(state_)] : nullptr;
}

double Animator::normalizedTime() const {
    auto clip = currentClip();
    // Reaches 1 at the end of a once clip; a loop's clock wraps, so after its advance this is
    // below 1.
    return clip && clip->length() > 0 ? time_ / clip->length() : 0;
}

bool Animator::finished() const {
    auto clip = currentClip();
    // Without the fresh_ test a clip of length 0 would count as finished before its first advance.
    return clip && !clip->loops() && !fresh_ && time_ + kSlack >= clip->length();
}

void Animator::rebind() {
    bound_ = false;
}

void Animator::onEnable() {
    if (restartOnEnable_ && controller_) {
        state_ = controller_->indexOf(controller_->defaultState());
        time_ = 0;
        fresh_ = state_ >= 0;
        // Counts as a new play, so a listener that switches the object off and on ends the
        // delivery in progress.
        ++playCount_;
    }
    restartOnEnable_ = false;
    world().system<AnimationSystem>().add(*this);
}
void Animator::onDisable() {
    // If the object itself is inactive, the next enable starts over in the default state; if only
    // the component was disabled, state and time carry on.
    restartOnEnable_ = !gameObject().activeInHierarchy();
    world().system<AnimationSystem>().remove(*this);
}

void Animator::bind() {
    bound_ = true;
    bindings_.clear();
    curveBinding_.clear();
    if (!controller_) return;
    // Clips that drive the same property of the same part share one binding. If Idle turns Body
    // and Shoot turns Body and ArmFront, there are two bindings, and curveBinding_ holds {0} for
    // Idle and {0, 1} for Shoot.
    std::map<std::pair<std::string, AnimatedProperty>, int> known;
    for (const auto& clip : controller_->clips()) {
        std::vector<int>& map = curveBinding_.emplace_back();
        for (const AnimationCurve& curve : clip->curves()) {
            const auto key = std::make_pair(curve.path(), curve.property());
            auto it = known.find(key);
            if (it == known.end()) {
                GameObject* part = curve.path().empty() ? &gameObject() : gameObject().find(curve.path());
                // -1 marks a missing part. It is remembered in known as well, so the warning comes
                // once per path and property, not once per clip.
                int index = -1;
                if (!part) {
                    log::warn("animator " + controller_->name() + " on \"" + gameObject().name() +
                              "\": no part \"" + curve.path() + "\"; its curves are not played");
                } else {
                    float rest = 0;
                    switch (curve.property()) {
                        case AnimatedProperty::rotationZ:
                            rest = part->localEulerAngles().z;
                            break;
                        case AnimatedProperty::positionX:
                            rest = part->localPosition().x;
                            break;
                        case AnimatedProperty::positionY:
                            rest = part->localPosition().y;
                            break;
                    }
                    index = static_cast<int>(bindings_.size());
                    // The part's id is kept instead of a pointer, so pose can find out that the
                    // part is gone.
                    bindings_.push_back({part->id(), curve.property(), rest});
                }
                it = known.emplace(key, index).first;
            }
            map.push_back(it->second);
        }
    }
}

void Animator::pose(const AnimationClip& clip) {
    values_.resize(bindings_.size());
    // Starting from the rest values returns whatever this clip does not drive to rest, instead of
    // leaving it where the previous clip put it.
    for (std::size_t i = 0; i < bindings_.size(); ++i) values_[i] = bindings_[i].rest;
    // Chosen by state_, so `clip` must be the current state's clip for the two lists to match
    // curve by curve.
    const auto& map = curveBinding_[static_cast<std::size_t>(state_)];
    const auto t = static_cast<float>(time_);
    for (std::size_t c = 0; c < clip.curves().size(); ++c)
        if (map[c] >= 0) values_[static_cast<std::size_t>(map[c])] = clip.curves()[c].evaluate(t);
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        GameObject* part = world().get(bindings_[i].target);
        if (!part || part->destroyed()) continue;
        const float v = values_[i];
        switch (bindings_[i].property) {
            case AnimatedProperty::rotationZ: {
                // Read, change one component, write back: the others keep their values, and x and
                // y of a position can be separate bindings.
                Vec3 e = part->localEulerAngles();
                e.z = v;
                part->setLocalEulerAngles(e);
                break;
            }
            case AnimatedProperty::positionX:
            case AnimatedProperty::positionY: {
                Vec3 p = part->localPosition();
                (bindings_[i].property == AnimatedProperty::positionX ? p.x : p.y) = v;
                part->setLocalPosition(p);
                break;
            }
        }
    }
}

// Events of one pass of the clip that began at `cycleStart`, with from < time <= to (all on the
// state's running clock).
void Animator::collectEvents(const AnimationClip& clip, double from, double to, double cycleStart,
                             std::vector<Due>& out) const {
    for (const AnimationEvent& e : clip.events()) {
        const double at = cycleStart + e.time;
        // Leaving out the lower end makes an event on the border of two steps fire once: with
        // steps 0 to 0.5 and 0.5 to 1, an event at 0.5 belongs to the first. The pointer stored
        // refers into the clip.
        if (at > from + kSlack && at <= to + kSlack) out.push_back({at, &e});
    }
}

void Animator::advance(double dt) {
    if (!controller_ || state_ < 0) return;
    if (!bound_) bind();
    // Keeps the clip alive until deliver returns, since a listener may replace the controller
    // while `due` still points at the clip's events.
    const std::shared_ptr<AnimationClip> keep = controller_->clips()[static_cast<std::size_t>(state_)];
    const AnimationClip& clip = *keep;
    const double length = clip.length();
    std::vector<Due> due;
    if (fresh_) {
        fresh_ = false;
        time_ = 0;
        // The first advance ignores dt and shows time 0. Starting from -1 lets events at 0
        // through, as the lower end is left out.
        collectEvents(clip, -1, 0, 0, due);
    } else if (clip.loops()) {
        const double from = std::fmod(time_, length);  // below the length already, unless it was a once clip
        const double to = from + dt;
        // With length 1, time 0.9 and dt 0.3, `to` is 1.2 and cycles is 1, so the passes starting
        // at 0 and 1 are searched. An event at 0.1 falls at 1.1 and fires, and the clock becomes
        // 0.2. loops() ensures that the length divided by is above 0.
        const int cycles = std::min(static_cast<int>(std::floor((to + kSlack) / length)), kMaxCyclesPerStep);
        for (int c = 0; c <= cycles; ++c) collectEvents(clip, from, to, c * length, due);
        time_ = std::fmod(to, length);
    } else {
        const double from = std::min(time_, length);
        double to = from + dt;
        // Landing exactly on the length makes the next step's range empty, so events at the end do
        // not fire again while the last pose is held.
        if (to + kSlack >= length) to = length;
        collectEvents(clip, from, to, 0, due);
        time_ = to;
    }
    // Comes before deliver, so listeners see this frame's pose and cannot change state_ under it.
    pose(clip);
    // Events are collected in authored order, which need not be time order; the stable sort keeps
    // that order for equal times.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    deliver(due);
}

void Animator::deliver(const std::vector<Due>& due) {
    const unsigned played = playCount_;
    // A listener may play another state, disable the animator or add components; the remaining events
    // of this step then belong to a state that is no longer playing.
    for (const Due& d : due) {
        const std::string name = d.event->functionName;
        const auto& components = gameObject().components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            if (auto* listener = dynamic_cast<AnimationEventListener*>(components[i].get()))
                listener->onAnimationEvent(name);
            // Tested after each listener, so the remaining components miss even the current event
            // once the state has changed.
            if (playCount_ != played || !isActiveAndEnabled()) return;
        }
    }
}

}  // namespace dd
