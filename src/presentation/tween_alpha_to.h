#pragma once

#include "presentation/tween_component.h"

namespace dd {

class CanvasGroup;
class Image;
class RawImage;
class SpriteRenderer;
class Text;

// Fades every alpha-carrying part of its object together, colours kept.
class TweenAlphaTo : public TweenComponent {
public:
    float valueFrom = 0;
    float valueTo = 1;
    SceneEvent onStart;
    SceneEvent onComplete;
    // Found at creation; any of them may be missing.
    SpriteRenderer* _spriteRenderer = nullptr;
    Image* _uiImage = nullptr;
    RawImage* _uiRawImage = nullptr;
    Text* _uiText = nullptr;
    CanvasGroup* _uiCanvasGroup = nullptr;

    void tweenPlay() override;

protected:
    void findTargets() override;

private:
    void setAlpha(float alpha);
};

}  // namespace dd
