#pragma once

#include "presentation/tween_transform_to.h"

namespace dd {

class RectTransform;

// Moves the local position of its object's rect transform; each run starts from valueFrom.
class TweenRectPositionTo : public TweenTransformTo {
public:
    RectTransform* rectTransform = nullptr;  // its object's, found at creation unless the scene set one

    TweenRectPositionTo() : TweenTransformTo({.atPlay = true, .atStart = true}) {}

protected:
    void findTargets() override;
    bool hasTarget() const override { return rectTransform != nullptr; }
    void setProperty(Vec3 value) override;
};

}  // namespace dd
