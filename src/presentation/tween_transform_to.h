#pragma once

#include "platform/core/math.h"
#include "presentation/tween_component.h"

namespace dd {

// The transform members' shared scheme: a 0..1 run drives property = valueFrom + _transition * t,
// unclamped, so curves that overshoot carry the property past both ends.
class TweenTransformTo : public TweenComponent {
public:
    Vec3 valueFrom{0, 0, 0};
    Vec3 valueTo{1, 1, 1};
    SceneEvent onStart;
    SceneEvent onComplete;
    Vec3 _transition;  // valueTo - valueFrom, taken at play

    void tweenPlay() override;

protected:
    // When valueFrom is written besides the updates; the NoneReset members skip one or both.
    struct FromWrites {
        bool atPlay;   // when the tween is played
        bool atStart;  // when the run starts, after waitTime
    };
    explicit TweenTransformTo(FromWrites writes) : writes_(writes) {}

    // False when the object lacks the part the member drives; it then plays nothing.
    virtual bool hasTarget() const { return true; }
    virtual void setProperty(Vec3 value) = 0;

private:
    FromWrites writes_;
};

}  // namespace dd
