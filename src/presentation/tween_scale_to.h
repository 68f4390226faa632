#pragma once

#include "presentation/tween_transform_to.h"

namespace dd {

// Scales its object; each run starts from valueFrom.
class TweenScaleTo : public TweenTransformTo {
public:
    TweenScaleTo() : TweenTransformTo({.atPlay = true, .atStart = true}) {}

protected:
    void setProperty(Vec3 value) override;
};

}  // namespace dd
