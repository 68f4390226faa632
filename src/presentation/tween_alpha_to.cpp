/*
 * Looks up the sprite, image, raw image, text and canvas group once, then writes one alpha to
 * whichever exist from a single float tween.
 */
#include "presentation/tween_alpha_to.h"

#include "platform/ui/ui.h"

namespace dd {

void TweenAlphaTo::findTargets() {
    _spriteRenderer = getComponent<SpriteRenderer>();
    _uiImage = getComponent<Image>();
    _uiRawImage = getComponent<RawImage>();
    _uiText = getComponent<Text>();
    _uiCanvasGroup = getComponent<CanvasGroup>();
}

void TweenAlphaTo::setAlpha(float alpha) {
    if (_spriteRenderer) _spriteRenderer->color.a = alpha;
    if (_uiImage) _uiImage->color.a = alpha;
    if (_uiRawImage) _uiRawImage->color.a = alpha;
    if (_uiText) _uiText->color.a = alpha;
    if (_uiCanvasGroup) _uiCanvasGroup->alpha = alpha;
}

void TweenAlphaTo::tweenPlay() {
    // Written at once, so the start alpha already shows during waitTime, before the tween's first
    // update.
    setAlpha(valueFrom);
    tween::value(
        gameObject(), valueFrom, valueTo, tweenTime,
        timing([this] { raise(onStart); }, [this](float a) { setAlpha(a); }, [this] { raise(onComplete); }));
}

}  // namespace dd
