#pragma once

#include <optional>

#include "platform/core/frame_system.h"
#include "platform/core/math.h"
#include "platform/core/object_id.h"

namespace dd {

class Button;
class GameObject;
class World;

// Turns the primary pointer into button clicks: a press picks the topmost raycast target under the
// pointer, and a release over the same button clicks it. Anything drawn above a button with a raycast
// target (a dimmed overlay, the touch blocker) swallows the press. Created by the first button.
class UiEventSystem : public FrameSystem {
public:
    explicit UiEventSystem(World& world) : world_(world) {}

    void advance(World& world) override;

    // The topmost raycast target under a screen point, or nullptr.
    GameObject* targetAt(Vec2 screen) const;
    // The button a press on that target operates: the target or its nearest button ancestor.
    static Button* buttonOf(GameObject* target);

private:
    World& world_;
    ObjectId pressed_;
};

}  // namespace dd
