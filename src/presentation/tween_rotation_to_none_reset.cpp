/*
 * Supplies the world Euler write that TweenTransformTo calls at play and on updates.
 */
#include "presentation/tween_rotation_to_none_reset.h"

#include "platform/core/game_object.h"

namespace dd {

void TweenRotationToNoneReset::setProperty(Vec3 value) {
    gameObject().setEulerAngles(value);
}

}  // namespace dd
