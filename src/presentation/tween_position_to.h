#pragma once

#include "presentation/tween_transform_to.h"

namespace dd {

// Moves its object's local position; each run starts from valueFrom.
class TweenPositionTo : public TweenTransformTo {
public:
    TweenPositionTo() : TweenTransformTo({.atPlay = true, .atStart = true}) {}

protected:
    void setProperty(Vec3 value) override;
};

}  // namespace dd
