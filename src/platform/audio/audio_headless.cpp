/*
 * Stands in for a sound device by comparing times: start notes the current real time, and a voice
 * that does not loop sounds until its clip's length has passed since then. Nothing has to happen
 * at the moment a voice ends, because queries ask sounding() afresh; advance merely frees the
 * entries of ended voices. Starts and stops also go to the event log through push.
 */
#include "platform/audio/audio_headless.h"

#include <algorithm>

#include "platform/core/time.h"

namespace dd {

HeadlessAudio::HeadlessAudio(const Time& time, bool record) : time_(time), record_(record) {}

bool HeadlessAudio::prepare(const AudioClip&) {
    return true;
}

bool HeadlessAudio::sounding(const Voice& v) const {
    // The end is exclusive: a 2-second clip started at 10 still sounds at 11.9 but not at 12.
    return v.loop || time_.realTime < v.start + v.length;
}

void HeadlessAudio::push(AudioEvent event) {
    if (!record_) return;
    if (events_.size() == kMaxEvents) events_.pop_front();
    events_.push_back(std::move(event));
}

bool HeadlessAudio::start(VoiceId voice, const AudioClip& clip, bool loop, float volume) {
    voices_[voice] = Voice{clip.name, time_.realTime, clip.length, loop, volume};
    push({AudioEvent::Kind::Start, clip.name, loop, volume, time_.realTime, voice});
    return true;
}

void HeadlessAudio::stop(VoiceId voice) {
    const auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (sounding(it->second))
        push({AudioEvent::Kind::Stop, it->second.clip, it->second.loop, it->second.volume, time_.realTime,
              voice});
    voices_.erase(it);
}

bool HeadlessAudio::playing(VoiceId voice) const {
    const auto it = voices_.find(voice);
    return it != voices_.end() && sounding(it->second);
}

void HeadlessAudio::setVolume(VoiceId voice, float volume) {
    if (const auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void HeadlessAudio::advance() {
    std::erase_if(voices_, [this](const auto& entry) { return !sounding(entry.second); });
}

// Counts what the log still holds, so the result is 0 when recording is off and falls after
// clearEvents or once the oldest events have been pushed out.
int HeadlessAudio::starts(std::string_view clip) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const AudioEvent& e) {
        return e.kind == AudioEvent::Kind::Start && e.clip == clip;
    }));
}

int HeadlessAudio::stops(std::string_view clip) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const AudioEvent& e) {
        return e.kind == AudioEvent::Kind::Stop && e.clip == clip;
    }));
}

std::vector<std::string> HeadlessAudio::playingClips() const {
    std::vector<std::string> out;
    for (const auto& [id, v] : voices_)
        if (sounding(v)) out.push_back(v.clip);
    return out;
}

float HeadlessAudio::volumeOf(VoiceId voice) const {
    const auto it = voices_.find(voice);
    return it != voices_.end() && sounding(it->second) ? it->second.volume : -1.0f;
}

}  // namespace dd
