#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/audio.h"
#include "platform/audio/vibrator.h"

namespace dd {

class World;

// SDL_mixer. Short clips (effects) are decoded whole when first prepared and every voice of them is a
// mixer channel; channels are added when all are busy, up to kMaxChannels, and past that a start is
// dropped. Clips longer than kStreamAbove seconds (the music tracks) are not held in memory: they
// stream from their files through the mixer's one music stream, so a long clip that starts takes the
// stream over and the one it had stops sounding. Only one SdlAudio may be open at a time.
class SdlAudio : public AudioBackend {
public:
    static constexpr int kChannels = 32;
    static constexpr int kMaxChannels = 256;
    static constexpr double kStreamAbove = 8;

    // nullptr, after one log line, when no audio device opens (or one is already open).
    static std::unique_ptr<SdlAudio> open();
    ~SdlAudio() override;

    bool prepare(const AudioClip& clip) override;
    bool start(VoiceId voice, const AudioClip& clip, bool loop, float volume) override;
    void stop(VoiceId voice) override;
    bool playing(VoiceId voice) const override;
    void setVolume(VoiceId voice, float volume) override;
    void advance() override;

private:
    struct Impl;
    explicit SdlAudio(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Puts SDL_mixer behind the world's Audio; without a device the world keeps a silent headless
// backend, so the game runs the same. True when SDL_mixer is in.
bool installSdlAudio(World& world);

// Rumble on the first SDL haptic device that has it; without one (the usual desktop) every request
// does nothing.
class SdlVibrator : public Vibrator {
public:
    // Never null; logs one line when there is no rumble device.
    static std::unique_ptr<SdlVibrator> open();
    ~SdlVibrator() override;

    void vibrate(std::int64_t milliseconds) override;

private:
    struct Impl;
    explicit SdlVibrator(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Puts the SDL vibrator behind the world's Haptics.
void installSdlVibrator(World& world);

}  // namespace dd
