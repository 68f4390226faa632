/*
 * Logs a fixed line when a bound start or complete event calls it.
 */
#include "presentation/tween_event_sample.h"

#include "platform/core/log.h"

namespace dd {

void TweenEventSample::OnStartEvent() {
    log::info("Tween Started!");
}

void TweenEventSample::OnCompleteEvent() {
    log::info("Tween Completed!");
}

}  // namespace dd
