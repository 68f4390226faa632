#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio.h"

namespace dd {

struct Time;

// One thing the headless backend was asked to do.
struct AudioEvent {
    enum class Kind { Start, Stop };
    Kind kind = Kind::Start;
    std::string clip;
    bool loop = false;  // Start only
    float volume = 1;   // Start only
    double time = 0;    // the world's real time
    VoiceId voice = 0;
};

// Plays nothing, keeps time: a voice sounds for its clip's length (a looping one until stopped) on
// the world's real-time clock, so "is playing" reads as it would with speakers. When recording it
// keeps what was started and what was stopped while still sounding, the newest kMaxEvents of them.
class HeadlessAudio : public AudioBackend {
public:
    static constexpr std::size_t kMaxEvents = 10000;

    explicit HeadlessAudio(const Time& time, bool record = true);

    bool prepare(const AudioClip& clip) override;
    bool start(VoiceId voice, const AudioClip& clip, bool loop, float volume) override;
    void stop(VoiceId voice) override;
    bool playing(VoiceId voice) const override;
    void setVolume(VoiceId voice, float volume) override;
    void advance() override;

    bool recording() const { return record_; }
    const std::deque<AudioEvent>& events() const { return events_; }
    // Recorded starts and stops of the clip.
    int starts(std::string_view clip) const;
    int stops(std::string_view clip) const;
    // Clips sounding now, in the order they started (a clip twice when it overlaps itself).
    std::vector<std::string> playingClips() const;
    // Volume a sounding voice has now; -1 when it is not sounding.
    float volumeOf(VoiceId voice) const;

private:
    struct Voice {
        std::string clip;
        double start = 0;
        double length = 0;
        bool loop = false;
        float volume = 1;
    };
    bool sounding(const Voice& v) const;
    void push(AudioEvent event);

    const Time& time_;
    bool record_;
    std::map<VoiceId, Voice> voices_;  // ids rise with every start: map order is start order
    std::deque<AudioEvent> events_;
};

}  // namespace dd
