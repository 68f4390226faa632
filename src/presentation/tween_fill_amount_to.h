#pragma once

#include "presentation/tween_component.h"

namespace dd {

class Image;

// Runs the fill amount of its object's image from valueFrom to valueTo.
class TweenFillAmountTo : public TweenComponent {
public:
    float valueFrom = 0;
    float valueTo = 1;
    SceneEvent onStart;
    SceneEvent onComplete;
    Image* _uiImage = nullptr;  // found at creation

    // Does nothing on an object without an image.
    void tweenPlay() override;

protected:
    void findTargets() override;
};

}  // namespace dd
