/*
 * Turns a play into one 0..1 run whose callbacks write the property and raise the events.
 */
#include "presentation/tween_transform_to.h"

namespace dd {

void TweenTransformTo::tweenPlay() {
    if (!hasTarget()) return;
    // Fixed until the next play, while updates read valueFrom afresh.
    _transition = valueTo - valueFrom;
    if (writes_.atPlay) setProperty(valueFrom);
    tween::value(
        gameObject(), 0, 1, tweenTime,
        timing(
            [this] {
                if (writes_.atStart) setProperty(valueFrom);
                raise(onStart);
            },
            [this](float t) { setProperty(valueFrom + _transition * t); }, [this] { raise(onComplete); }));
}

}  // namespace dd
