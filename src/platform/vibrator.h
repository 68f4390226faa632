#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/frame_system.h"

namespace dd {

class World;

// The device's vibration motor. A device without one does nothing; a refusal is not reported.
class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual void vibrate(std::int64_t milliseconds) = 0;
};

// Keeps the requested durations instead of vibrating: the headless vibrator.
class RecordingVibrator : public Vibrator {
public:
    void vibrate(std::int64_t milliseconds) override { requests_.push_back(milliseconds); }
    const std::vector<std::int64_t>& requests() const { return requests_; }
    void clear() { requests_.clear(); }

private:
    std::vector<std::int64_t> requests_;
};

// The vibrator a world uses, reached as world.system<Haptics>(). Every world starts with a
// RecordingVibrator; the desktop app installs the SDL one with installSdlVibrator(world)
// (platform/sdl/sdl_audio.h).
class Haptics : public FrameSystem {
public:
    explicit Haptics(World& world);

    Vibrator& vibrator() const { return *vibrator_; }
    // nullptr installs a fresh RecordingVibrator.
    void setVibrator(std::unique_ptr<Vibrator> vibrator);
    // Negative or zero durations are dropped before they reach the device.
    void vibrate(std::int64_t milliseconds);

    void advance(World&) override {}

private:
    std::unique_ptr<Vibrator> vibrator_;
};

}  // namespace dd
