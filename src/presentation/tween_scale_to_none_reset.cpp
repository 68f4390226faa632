/*
 * Supplies the scale write, which TweenTransformTo calls here from updates only.
 */
#include "presentation/tween_scale_to_none_reset.h"

#include "platform/core/game_object.h"

namespace dd {

void TweenScaleToNoneReset::setProperty(Vec3 value) {
    gameObject().setLocalScale(value);
}

}  // namespace dd
