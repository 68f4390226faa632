/*
 * Overriding onEnable replaces the base's tweenPlay call, so enabling raises onStart at once and
 * finish() alone leads to onComplete.
 */
#include "presentation/on_enabled_scene_object.h"

namespace dd {

void OnEnabledSceneObject::onEnable() {
    raise(onStart);
}

void OnEnabledSceneObject::finish(float time) {
    startRoutine(completeAfter(time));
}

Routine OnEnabledSceneObject::completeAfter(float time) {
    co_await seconds(time);
    raise(onComplete);
}

}  // namespace dd
