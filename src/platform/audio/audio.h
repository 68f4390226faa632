#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/audio/audio_clip.h"
#include "platform/core/frame_system.h"

namespace dd {

class World;

// One sounding instance of a clip. Ids come from the world's Audio and are never reused, so an id
// outlives a change of backend safely: the new backend simply does not know it.
using VoiceId = std::uint64_t;

// What turns voices into sound: SDL_mixer on desktop (platform/sdl/sdl_audio.h), a recorder headless
// (platform/audio_headless.h). Main thread only.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Readies a clip ahead of its first play; false, with one log line, when it can never sound here.
    virtual bool prepare(const AudioClip& clip) = 0;
    // Starts the clip from its beginning on a voice of its own at `volume` (0..1), repeating until
    // stopped when `loop`. False when it does not sound.
    virtual bool start(VoiceId voice, const AudioClip& clip, bool loop, float volume) = 0;
    // Silences the voice; unknown or ended voices are ignored.
    virtual void stop(VoiceId voice) = 0;
    virtual bool playing(VoiceId voice) const = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // Once per frame: a chance to forget voices that ended.
    virtual void advance() {}
};

// The world's audio: the clip cache over the resource store and the backend the app chose.
//
// Choosing the backend: every world starts with a recording HeadlessAudio, so tests and headless runs
// need nothing; the desktop app calls installSdlAudio(world) (platform/sdl/sdl_audio.h), which puts
// SDL_mixer in or keeps a silent headless backend when no device opens. Game code never sees the
// backend: it plays through AudioSource components, which reach this system as
// world.system<Audio>().
class Audio : public FrameSystem {
public:
    static constexpr std::string_view kFolder = "Sounds/";

    explicit Audio(World& world);
    ~Audio() override;

    AudioBackend& backend() const { return *backend_; }
    // Replaces the backend; what played on the old one stops with it. nullptr installs a silent
    // (non-recording) headless backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);

    // The clip Sounds/<name>.wav or .ogg, loaded once and shared. nullptr when missing or unreadable;
    // that is logged on the first request only.
    AudioClipRef clip(std::string_view name);

    // 0 when nothing sounds (no clip, the backend refused).
    VoiceId start(const AudioClipRef& clip, bool loop, float volume);
    void stop(VoiceId voice);
    bool playing(VoiceId voice) const;
    void setVolume(VoiceId voice, float volume);

    void advance(World& world) override;

private:
    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::unordered_map<std::string, AudioClipRef> clips_;  // null entries: failed, already logged
    VoiceId nextVoice_ = 1;
};

}  // namespace dd
