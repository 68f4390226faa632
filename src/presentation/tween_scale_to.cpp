/*
 * Writes each value TweenTransformTo computes to the object's local scale.
 */
#include "presentation/tween_scale_to.h"

#include "platform/core/game_object.h"

namespace dd {

void TweenScaleTo::setProperty(Vec3 value) {
    gameObject().setLocalScale(value);
}

}  // namespace dd
