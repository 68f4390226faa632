#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/core/json.h"
#include "platform/core/math.h"

namespace dd {

// One part of the figure a controller animates, as the figure is built: its parent part (empty for a
// part directly under the animated object), its rest transform in the parent's space, and the bone's
// far end and thickness for whoever gives it art and a collider.
struct SkeletonPart {
    std::string name;
    std::string parent;
    std::string path;    // names from the animated object down, "Body/ArmFront/Bow"
    Vec2 position;       // rest local position, world units
    float rotation = 0;  // rest local rotation about z, degrees
    Vec2 tip;            // the bone's far end in its own space
    float width = 0;     // thickness, world units
};

// The states of an animator: one per clip, named after it, in authored order, and the state the
// animator starts in. Clip names may repeat; a state name selects the first clip so named.
class AnimatorController {
public:
    AnimatorController(std::string name, std::vector<std::shared_ptr<AnimationClip>> clips,
                       std::string defaultState = {}, std::vector<SkeletonPart> skeleton = {});

    // Reads a controller file (format at the definition). Bad clips, curves and events are logged and
    // left out; nullptr, with a log line, when no clip is usable.
    static std::shared_ptr<AnimatorController> fromJson(const Json& doc, std::string name);

    const std::string& name() const { return name_; }
    const std::vector<std::shared_ptr<AnimationClip>>& clips() const { return clips_; }
    // First clip named `name`; nullptr when there is none.
    std::shared_ptr<AnimationClip> clip(std::string_view name) const;
    // Index in clips() of the first clip named `name`; -1 when there is none.
    int indexOf(std::string_view name) const;
    // The first clip's name when the default named no clip.
    const std::string& defaultState() const { return defaultState_; }

    // Parents come before their children.
    const std::vector<SkeletonPart>& skeleton() const { return skeleton_; }
    const SkeletonPart* part(std::string_view name) const;

private:
    std::string name_;
    std::vector<std::shared_ptr<AnimationClip>> clips_;
    std::string defaultState_;
    std::vector<SkeletonPart> skeleton_;
};

}  // namespace dd
