/*
 * Moves the rect transform's own object, which may differ from this one when the scene set
 * rectTransform.
 */
#include "presentation/tween_rect_position_to.h"

#include "platform/ui/ui.h"

namespace dd {

void TweenRectPositionTo::findTargets() {
    if (!rectTransform) rectTransform = getComponent<RectTransform>();
}

void TweenRectPositionTo::setProperty(Vec3 value) {
    rectTransform->gameObject().setLocalPosition(value);
}

}  // namespace dd
