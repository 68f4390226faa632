#include "presentation/tween_position_path.h"

namespace dd {

void TweenPositionPath::tweenPlay() {
    startRoutine(moveAfterPause());
}

void TweenPositionPath::onDisable() {
    // A pending pause would otherwise start the move while disabled.
    stopAllRoutines();
    TweenComponent::onDisable();
}

Routine TweenPositionPath::moveAfterPause() {
    co_await seconds(kPause);
    // An unknown path is logged by the tween system and moves nothing.
    tween::movePath(gameObject(), path, tweenTime,
                    timing([this] { raise(onStart); }, nullptr, [this] { raise(onComplete); }));
}

}  // namespace dd
