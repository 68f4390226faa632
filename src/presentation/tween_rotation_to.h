#pragma once

#include "presentation/tween_transform_to.h"

namespace dd {

// Turns its object's world Euler angles; each run starts from valueFrom.
class TweenRotationTo : public TweenTransformTo {
public:
    TweenRotationTo() : TweenTransformTo({.atPlay = true, .atStart = true}) {}

protected:
    void setProperty(Vec3 value) override;
};

}  // namespace dd
