/*
 * Resolves sound names to shared clips and hands out voice numbers, leaving the sounding itself to
 * the installed backend. A name goes through the resource store and the header reader once; the
 * outcome, a clip or null, stays in the cache, which setBackend walks to prepare the clips again.
 * Voice 0 means no voice, and the calls that take a voice stop it here before the backend sees it.
 */
#include "platform/audio/audio.h"

#include "platform/audio/audio_headless.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/resources/resources.h"

namespace dd {

Audio::Audio(World& world) : world_(world), backend_(std::make_unique<HeadlessAudio>(world.time())) {}

Audio::~Audio() = default;

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessAudio>(world_.time(), false);
    // Clips handed out earlier stay valid; the new backend gets them ready now rather than mid-game.
    for (const auto& [name, clip] : clips_)
        if (clip) backend_->prepare(*clip);
}

AudioClipRef Audio::clip(std::string_view name) {
    const std::string key(name);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;

    AudioClipRef loaded;
    const std::string path = std::string(kFolder) + key;
    if (!world_.hasResources()) {
        log::error("no resource store for sound \"" + key + "\"");
    } else if (const auto file = world_.resources().resolve(path, {".wav", ".ogg"}); !file) {
        log::error("missing sound \"" + path + "\" (.wav or .ogg)");
    } else {
        // `file` and `length` are declared in the conditions and stay in scope in the else
        // branches, where they are known to hold a value.
        std::string why;
        if (const auto length = readClipLength(*file, why); !length) {
            log::error("unreadable sound " + file->string() + ": " + why);
        } else {
            auto clip = std::make_shared<AudioClip>(AudioClip{key, *file, *length});
            if (backend_->prepare(*clip)) loaded = std::move(clip);
        }
    }
    clips_.emplace(key, loaded);
    return loaded;
}

VoiceId Audio::start(const AudioClipRef& clip, bool loop, float volume) {
    if (!clip) return 0;
    // The number is used up even when the backend refuses, so a failed start leaves a gap rather
    // than an id that could later mean another voice.
    const VoiceId voice = nextVoice_++;
    return backend_->start(voice, *clip, loop, volume) ? voice : 0;
}

void Audio::stop(VoiceId voice) {
    if (voice) backend_->stop(voice);
}

bool Audio::playing(VoiceId voice) const {
    return voice && backend_->playing(voice);
}

void Audio::setVolume(VoiceId voice, float volume) {
    if (voice) backend_->setVolume(voice, volume);
}

void Audio::advance(World&) {
    backend_->advance();
}

}  // namespace dd
