#pragma once

#include <functional>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object_id.h"
#include "platform/core/routine.h"

namespace dd {

// Flies an object along a half-sine arc that speeds up as it goes, turning its up axis along the
// direction of travel. Frame-stepped on purpose: the arrows must not depend on the tween system.
// One jump at a time: a new jump cancels the running one where it is.
class FuncFly : public Component {
public:
    // The running jump, or the finished last one (its progress then reads above 1).
    RoutineHandle activeJumpRoutine;
    float JumpProgress = 0;

    // `type` 0 bulges vertically, anything else sideways. After `delayTime` seconds of game time the
    // jump takes its start from where `target` is then. At the end `target` sits on `destination`,
    // `e` runs (a throw is logged and swallowed) and `target` is destroyed unless `isDontDestroy`.
    // A `time` of zero or less lands at once.
    void Jump(GameObject* target, Vec3 destination, float maxOffset, float time, int type,
              std::function<void()> e, float delayTime, bool isDontDestroy);

private:
    Routine jumpRoutine(ObjectId target, Vec3 destination, float maxOffset, float time, int type,
                        std::function<void()> e, float delayTime, bool isDontDestroy);
};

}  // namespace dd
