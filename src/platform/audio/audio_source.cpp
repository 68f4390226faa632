/*
 * Tracks the voices of one emitter and turns its calls into calls on the world's audio system.
 * play keeps a single voice in main_, playOneShot adds voices to shots_, and stop, setVolume and
 * isPlaying cover both. Ended voices stay listed until forgetEnded or stop drops them, so a stored
 * id does not prove that something sounds.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/core/world.h"

namespace dd {

Audio& AudioSource::audio() const {
    return world().system<Audio>();
}

bool AudioSource::loadClip(std::string_view name) {
    clip_ = audio().clip(name);
    return clip_ != nullptr;
}

std::string_view AudioSource::clipName() const {
    return clip_ ? std::string_view(clip_->name) : std::string_view();
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    audio().setVolume(main_, level(1));
    for (const auto& [voice, scale] : shots_) audio().setVolume(voice, level(scale));
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    // Sends the new level to the running voices; volume_ itself is unchanged, so unmuting brings
    // the old loudness back.
    setVolume(volume_);
}

void AudioSource::forgetEnded() {
    Audio& a = audio();
    if (main_ && !a.playing(main_)) main_ = 0;
    std::erase_if(shots_, [&](const auto& shot) { return !a.playing(shot.first); });
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    audio().stop(main_);
    main_ = audio().start(clip_, loop, level(1));
}

void AudioSource::playOneShot(const AudioClipRef& clip, float volumeScale) {
    if (!isActiveAndEnabled() || !clip) return;
    // Ended one-shots are dropped here so a source fired every frame keeps a short list.
    forgetEnded();
    const float scale = std::max(volumeScale, 0.0f);
    if (const VoiceId voice = audio().start(clip, false, level(scale))) shots_.emplace_back(voice, scale);
}

void AudioSource::stop() {
    // A repeated stop, such as the one from onDestroy after onDisable, ends here without looking
    // up the audio system.
    if (!main_ && shots_.empty()) return;
    Audio& a = audio();
    a.stop(main_);
    main_ = 0;
    for (const auto& [voice, scale] : shots_) a.stop(voice);
    shots_.clear();
}

bool AudioSource::isPlaying() const {
    const Audio& a = audio();
    if (a.playing(main_)) return true;
    return std::any_of(shots_.begin(), shots_.end(), [&](const auto& shot) { return a.playing(shot.first); });
}

}  // namespace dd
