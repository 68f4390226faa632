/*
 * Writes each value TweenTransformTo computes to the object's world rotation.
 */
#include "presentation/tween_rotation_to.h"

#include "platform/core/game_object.h"

namespace dd {

void TweenRotationTo::setProperty(Vec3 value) {
    gameObject().setEulerAngles(value);
}

}  // namespace dd
