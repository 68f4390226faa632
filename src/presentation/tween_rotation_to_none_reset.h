#pragma once

#include "presentation/tween_transform_to.h"

namespace dd {

// Turns its object's world Euler angles; valueFrom is set at play only, not again when the run starts.
class TweenRotationToNoneReset : public TweenTransformTo {
public:
    TweenRotationToNoneReset() : TweenTransformTo({.atPlay = true, .atStart = false}) {}

protected:
    void setProperty(Vec3 value) override;
};

}  // namespace dd
