/*
 * Drives the rect transform's object and guards its early setProperty calls itself, because the
 * base consults hasTarget() only inside tweenPlay.
 */
#include "presentation/tween_rect_position_to_none_reset.h"

#include "platform/ui/ui.h"

namespace dd {

void TweenRectPositionToNoneReset::findTargets() {
    if (!rectTransform) rectTransform = getComponent<RectTransform>();
    if (rectTransform) setProperty(valueFrom);
}

void TweenRectPositionToNoneReset::onEnable() {
    if (rectTransform) setProperty(valueFrom);
    tweenPlay();
}

void TweenRectPositionToNoneReset::setProperty(Vec3 value) {
    rectTransform->gameObject().setLocalPosition(value);
}

}  // namespace dd
