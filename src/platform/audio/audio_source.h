#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/component.h"

namespace dd {

// A sound emitter on a scene object: one assigned clip played with play() (restarting it), plus any
// number of one-shots that overlap on voices of their own. A disabled source plays nothing, and
// disabling or destroying it silences everything it plays.
class AudioSource : public Component {
public:
    const AudioClipRef& clip() const { return clip_; }
    // Assigning a clip leaves what already sounds alone; the next play() starts the new one.
    void setClip(AudioClipRef clip) { clip_ = std::move(clip); }
    // Assigns Sounds/<name>; false and no clip when it is missing (logged once per name).
    bool loadClip(std::string_view name);
    // "" without a clip.
    std::string_view clipName() const;

    // Read at play(): a looping clip repeats until stop().
    bool loop = false;

    float volume() const { return volume_; }
    void setVolume(float volume);  // clamped to 0..1, applies to what already sounds
    bool mute() const { return mute_; }
    void setMute(bool mute);  // a muted source still plays, silently

    // The assigned clip from its beginning; stops the previous play() first. One-shots keep sounding.
    void play();
    // `clip` once, over whatever this source already plays, at volume() × volumeScale.
    void playOneShot(const AudioClipRef& clip, float volumeScale = 1);
    // Silences the assigned clip and every one-shot.
    void stop();
    // The assigned clip or any one-shot is still sounding.
    bool isPlaying() const;

protected:
    void onDisable() override { stop(); }
    void onDestroy() override { stop(); }

private:
    Audio& audio() const;
    float level(float scale) const { return mute_ ? 0.0f : volume_ * scale; }
    void forgetEnded();

    AudioClipRef clip_;
    float volume_ = 1;
    bool mute_ = false;
    VoiceId main_ = 0;
    std::vector<std::pair<VoiceId, float>> shots_;  // voice, volume scale
};

}  // namespace dd
