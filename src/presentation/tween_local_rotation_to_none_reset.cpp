/*
 * Supplies the local Euler write that TweenTransformTo calls at play and on updates.
 */
#include "presentation/tween_local_rotation_to_none_reset.h"

#include "platform/core/game_object.h"

namespace dd {

void TweenLocalRotationToNoneReset::setProperty(Vec3 value) {
    gameObject().setLocalEulerAngles(value);
}

}  // namespace dd
