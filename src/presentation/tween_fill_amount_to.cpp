#include "presentation/tween_fill_amount_to.h"

#include "platform/ui/ui.h"

namespace dd {

void TweenFillAmountTo::findTargets() {
    _uiImage = getComponent<Image>();
}

void TweenFillAmountTo::tweenPlay() {
    if (!_uiImage) return;
    _uiImage->fillAmount = valueFrom;
    tween::value(gameObject(), valueFrom, valueTo, tweenTime,
                 timing(
                     [this] {
                         // A wait may have let other code move the bar; the run starts from valueFrom.
                         _uiImage->fillAmount = valueFrom;
                         raise(onStart);
                     },
                     [this](float v) { _uiImage->fillAmount = v; }, [this] { raise(onComplete); }));
}

}  // namespace dd
