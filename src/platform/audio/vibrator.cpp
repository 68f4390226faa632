/*
 * Forwards vibration requests to a replaceable motor object; both places that set it avoid null,
 * so vibrate calls it unchecked.
 */
#include "platform/audio/vibrator.h"

namespace dd {

Haptics::Haptics(World&) : vibrator_(std::make_unique<NoVibrator>()) {}

void Haptics::setVibrator(std::unique_ptr<Vibrator> vibrator) {
    vibrator_ = vibrator ? std::move(vibrator) : std::make_unique<NoVibrator>();
}

void Haptics::vibrate(std::int64_t milliseconds) {
    if (milliseconds > 0) vibrator_->vibrate(milliseconds);
}

}  // namespace dd
