#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/frame_system.h"

namespace dd {

class World;

// The device's vibration motor. A device without one does nothing; a refusal is not reported.
class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual void vibrate(std::int64_t milliseconds) = 0;
};

// What a world without a motor uses: every request is dropped.
class NoVibrator final : public Vibrator {
public:
    void vibrate(std::int64_t) override {}
};

// The vibrator a world uses, reached as world.system<Haptics>(). Every world starts with a
// NoVibrator; the desktop app installs the SDL one with installSdlVibrator(world)
// (platform/sdl/sdl_audio.h).
class Haptics : public FrameSystem {
public:
    explicit Haptics(World& world);

    Vibrator& vibrator() const { return *vibrator_; }
    // nullptr goes back to a NoVibrator.
    void setVibrator(std::unique_ptr<Vibrator> vibrator);
    // Negative or zero durations are dropped before they reach the device.
    void vibrate(std::int64_t milliseconds);

    void advance(World&) override {}

private:
    std::unique_ptr<Vibrator> vibrator_;
};

}  // namespace dd
