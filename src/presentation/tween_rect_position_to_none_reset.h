#pragma once

#include "presentation/tween_transform_to.h"

namespace dd {

class RectTransform;

// Moves the local position of its object's rect transform. valueFrom is put in place at creation and
// on every enabling before the run, but not again when the run starts after waitTime.
class TweenRectPositionToNoneReset : public TweenTransformTo {
public:
    RectTransform* rectTransform = nullptr;  // its object's, found at creation unless the scene set one

    TweenRectPositionToNoneReset() : TweenTransformTo({.atPlay = true, .atStart = false}) {}

protected:
    void findTargets() override;
    void onEnable() override;
    bool hasTarget() const override { return rectTransform != nullptr; }
    void setProperty(Vec3 value) override;
};

}  // namespace dd
