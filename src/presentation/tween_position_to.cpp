/*
 * Writes each value TweenTransformTo computes to the object's local position.
 */
#include "presentation/tween_position_to.h"

#include "platform/core/game_object.h"

namespace dd {

void TweenPositionTo::setProperty(Vec3 value) {
    gameObject().setLocalPosition(value);
}

}  // namespace dd
