#include "presentation/tween_rotation_to.h"

#include "platform/game_object.h"

namespace dd {

void TweenRotationTo::setProperty(Vec3 value) {
    gameObject().setEulerAngles(value);
}

}  // namespace dd
