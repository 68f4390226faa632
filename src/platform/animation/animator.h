#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_controller.h"
#include "platform/core/component.h"
#include "platform/core/object_id.h"

namespace dd {

// Plays the clips of a controller on the parts below its object. Each frame while enabled and active
// (in the AnimationSystem, after routines, by the scaled frame time) it advances the current state,
// writes the parts' local rotation and position, then raises the events the step passed to every
// AnimationEventListener on its object.
//
// - A state starts at time 0: the first advance after play() poses the clip's start and raises its
//   events at time 0; each later advance moves on by the frame time.
// - A "once" clip holds its last pose at the end; a "loop" clip starts over. An event fires once for
//   each pass of its time; the wrap mode is read from the shared clip on every advance.
// - Every property some clip of the controller animates is written each frame: clips that do not
//   animate it put back the rest pose, taken from the parts when the animator first poses them.
// - Disabled (setEnabled(false)) or inactive, it does nothing: time stands still and the parts keep
//   whatever pose they have, so physics can take the figure over.
// - An object shown again after being hidden starts over in the default state (a menu that slid out
//   slides in again); a component merely re-enabled carries on where it stood.
class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<AnimatorController> controller);

    // Starts the controller's default state; nullptr stops animating.
    void setController(std::shared_ptr<AnimatorController> controller);
    // The shared controller at a resource path (AnimationSystem::controller); false when unusable.
    bool loadController(std::string_view path);
    const std::shared_ptr<AnimatorController>& controller() const { return controller_; }
    // The controller's clips in its order; empty without a controller.
    const std::vector<std::shared_ptr<AnimationClip>>& clips() const;

    // Plays the state (the first clip named so) from its start, also when it is already playing.
    // An unknown name is logged and changes nothing.
    bool play(std::string_view stateName);

    // Empty without a controller.
    const std::string& currentState() const;
    std::shared_ptr<AnimationClip> currentClip() const;
    // Seconds into the current state: within [0, length) for a loop, up to the length for once.
    double time() const { return time_; }
    // time() / length; 0 for a clip without length.
    double normalizedTime() const;
    // A "once" state has reached its end.
    bool finished() const;

    // Finds the parts again and retakes the rest pose from them, for a figure rebuilt after the first
    // pose.
    void rebind();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class AnimationSystem;
    struct Binding {
        ObjectId target;
        AnimatedProperty property;
        float rest = 0;
    };
    struct Due {
        double at;
        const AnimationEvent* event;
    };

    void advance(double dt);
    void bind();
    void pose(const AnimationClip& clip);
    void collectEvents(const AnimationClip& clip, double from, double to, double cycleStart,
                       std::vector<Due>& out) const;
    void deliver(const std::vector<Due>& due);

    std::shared_ptr<AnimatorController> controller_;
    int state_ = -1;  // index into the controller's clips
    double time_ = 0;
    bool fresh_ = false;      // played, not yet posed
    unsigned playCount_ = 0;  // tells event delivery that a listener started another state
    bool bound_ = false;
    bool restartOnEnable_ = false;  // the object was hidden
    std::vector<Binding> bindings_;
    std::vector<std::vector<int>> curveBinding_;  // per clip, per curve: index into bindings_ or -1
    std::vector<float> values_;
};

}  // namespace dd
