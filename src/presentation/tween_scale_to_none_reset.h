#pragma once

#include "presentation/tween_transform_to.h"

namespace dd {

// Scales its object; the old scale stays through waitTime and the run jumps to valueFrom with its first
// update.
class TweenScaleToNoneReset : public TweenTransformTo {
public:
    TweenScaleToNoneReset() : TweenTransformTo({.atPlay = false, .atStart = false}) {}

protected:
    void setProperty(Vec3 value) override;
};

}  // namespace dd
