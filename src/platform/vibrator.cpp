/*
 * Passes vibration requests to a replaceable device; vibrator_ is filled from construction on, so
 * calls need no null check.
 */
#include "platform/vibrator.h"

namespace dd {

Haptics::Haptics(World&) : vibrator_(std::make_unique<RecordingVibrator>()) {}

void Haptics::setVibrator(std::unique_ptr<Vibrator> vibrator) {
    vibrator_ = vibrator ? std::move(vibrator) : std::make_unique<RecordingVibrator>();
}

void Haptics::vibrate(std::int64_t milliseconds) {
    if (milliseconds > 0) vibrator_->vibrate(milliseconds);
}

}  // namespace dd
