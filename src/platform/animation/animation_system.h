#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/animation/animation_controller.h"
#include "platform/core/frame_system.h"

namespace dd {

class Animator;
class World;

// Advances every enabled, active animator of a world once per frame by the scaled frame time, so
// animation stalls at time scale 0. Also keeps the controllers loaded from the resources, one per
// path, so that every animator of a path shares its clips.
class AnimationSystem : public FrameSystem {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;

    // The controller file at a resource path ("Animations/Archer"), loaded on first use. nullptr
    // (logged) when missing or unusable; a failed path is not tried again.
    std::shared_ptr<AnimatorController> controller(std::string_view path);

    void advance(World& world) override;

private:
    friend class Animator;
    void add(Animator& animator);
    void remove(Animator& animator);

    World& world_;
    std::vector<Animator*> animators_;  // null where removed during an advance
    std::unordered_map<std::string, std::shared_ptr<AnimatorController>> controllers_;
    double lastClock_ = -1;
};

}  // namespace dd
