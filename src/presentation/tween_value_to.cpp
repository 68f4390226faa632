/*
 * Tweens a float and passes each value to the onUpdate calls, touching no property itself.
 */
#include "presentation/tween_value_to.h"

namespace dd {

void TweenValueTo::tweenPlay() {
    tween::value(gameObject(), valueFrom, valueTo, tweenTime,
                 timing([this] { raise(onStart); },
                        [this](float v) {
                            // Copied for the same reason as in raise(): a call may change onUpdate
                            // while the loop runs.
                            const SceneFloatEvent calls = onUpdate;
                            for (const auto& call : calls)
                                if (call) call(v);
                        },
                        [this] { raise(onComplete); }));
}

}  // namespace dd
