#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/vibrator.h"

namespace dd {

// Keeps the requested durations instead of vibrating: tests read what the game asked for.
class RecordingVibrator : public Vibrator {
public:
    void vibrate(std::int64_t milliseconds) override { requests_.push_back(milliseconds); }
    const std::vector<std::int64_t>& requests() const { return requests_; }
    void clear() { requests_.clear(); }

private:
    std::vector<std::int64_t> requests_;
};

}  // namespace dd
