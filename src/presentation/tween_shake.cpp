/*
 * Playing starts a routine that waits kPause and then shakes by the type read at that moment;
 * waitTime comes on top of the pause as the tween's delay. Disabling ends the routine first, then
 * the running tweens.
 */
#include "presentation/tween_shake.h"

#include <utility>

namespace dd {

void TweenShake::tweenPlay() {
    // Rejected here so that an unknown type starts no routine.
    if (type < 0 || type > 2) return;
    startRoutine(shakeAfterPause());
}

void TweenShake::onDisable() {
    // A pending pause would otherwise start a shake while disabled.
    stopAllRoutines();
    TweenComponent::onDisable();
}

Routine TweenShake::shakeAfterPause() {
    co_await seconds(kPause);
    shake();
}

void TweenShake::shake() {
    TweenOptions options = timing([this] { raise(onStart); }, nullptr, [this] { raise(onComplete); });
    switch (type) {
        case 0:
            tween::shakePosition(gameObject(), amount, tweenTime, std::move(options));
            break;
        case 1:
            tween::shakeRotation(gameObject(), amount, tweenTime, std::move(options));
            break;
        case 2:
            tween::shakeScale(gameObject(), amount, tweenTime, std::move(options));
            break;
        default:
            break;
    }
}

}  // namespace dd
