/*
 * Plays the game's sounds through SDL_mixer and its rumble through SDL's haptic API, and installs
 * both in a world. A clip goes one of two ways by its length: short ones become decoded chunks on
 * mixer channels, long ones use the single music stream, and both kinds are cached by file until
 * the backend is destroyed. Voices are tied to channels by two tables that must be read together,
 * because a channel is reused once its sound ends. Each open() starts the SDL subsystem it needs,
 * and the matching Impl destructor shuts it down again.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/checked_file.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/sdl/checked_rw.h"

namespace dd {

namespace {

// SDL_mixer's device and channels are global to the process, so this flag admits one backend at a
// time; Impl's destructor clears it, after which open() can succeed again.
bool gMixerOpen = false;

int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

// ---------------------------------------------------------------- audio

struct SdlAudio::Impl {
    std::unordered_map<std::string, Mix_Chunk*> chunks;   // by file
    std::unordered_map<std::string, Mix_Music*> streams;  // by file
    // An entry may be stale, since its channel can have passed to a later voice; check it with
    // owns() before touching the channel.
    std::unordered_map<VoiceId, int> channelOf;
    // Its size is the number of channels allocated in the mixer, and 0 marks a channel no voice
    // has used yet.
    std::vector<VoiceId> owner;  // per channel: the voice that last started there
    VoiceId streaming = 0;       // the voice on the music stream

    // Playback halts before the chunks and streams are freed, and they are freed before the device
    // closes. Cached nulls from failed loads are passed to the free calls too, which ignore them.
    ~Impl() {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [file, chunk] : chunks) Mix_FreeChunk(chunk);
        for (auto& [file, music] : streams) Mix_FreeMusic(music);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gMixerOpen = false;
    }

    Mix_Chunk* chunk(const AudioClip& clip) {
        const std::string file = clip.file.string();
        if (const auto it = chunks.find(file); it != chunks.end()) return it->second;
        std::string fault;
        Mix_Chunk* decoded = nullptr;
        if (SDL_RWops* rw = openCheckedRW(clip.file, kMaxSoundFileBytes, fault)) {
            // The 1 hands the reader to the mixer, which closes it even when decoding fails.
            decoded = Mix_LoadWAV_RW(rw, 1);
            if (!decoded) fault = "cannot decode sound " + file + ": " + Mix_GetError();
        }
        if (!decoded) log::error(fault);
        // A failure is remembered too, so a broken file is reported once.
        chunks.emplace(file, decoded);
        return decoded;
    }

    // A clip of exactly kStreamAbove seconds is still decoded whole.
    static bool streamed(const AudioClip& clip) { return clip.length > kStreamAbove; }

    // Opening a stream reads the file's header only; the sound is decoded as it plays.
    Mix_Music* stream(const AudioClip& clip) {
        const std::string file = clip.file.string();
        if (const auto it = streams.find(file); it != streams.end()) return it->second;
        std::string fault;
        Mix_Music* opened = nullptr;
        if (SDL_RWops* rw = openCheckedRW(clip.file, kMaxSoundFileBytes, fault)) {
            // The stream keeps the file open while it plays and closes it when freed.
            opened = Mix_LoadMUS_RW(rw, 1);
            if (!opened) fault = "cannot stream sound " + file + ": " + Mix_GetError();
        }
        if (!opened) log::error(fault);
        streams.emplace(file, opened);
        return opened;
    }

    bool startStream(VoiceId voice, const AudioClip& clip, bool loop, float volume) {
        Mix_Music* music = stream(clip);
        if (!music) return false;
        Mix_VolumeMusic(mixVolume(volume));
        // Mix_PlayMusic counts plays, so 1 is once through, while Mix_PlayChannel in start()
        // counts repeats, so 0 is once; -1 loops forever in both.
        if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) return false;
        streaming = voice;
        return true;
    }

    // Zero means no voice is streaming, so without the first test voice 0 would match an idle
    // stream.
    bool isStreaming(VoiceId voice) const { return voice != 0 && voice == streaming && Mix_PlayingMusic(); }

    // If voice 5 ended on channel 3 and voice 9 then started there, channelOf still maps 5 to 3
    // but owner[3] is 9, so voice 5 can no longer affect that channel.
    bool owns(VoiceId voice, int channel) const {
        return channel >= 0 && channel < static_cast<int>(owner.size()) && owner[channel] == voice;
    }

    // Returns the lowest idle channel, or doubles the pool when all are busy: at 32 channels it
    // asks for 64 and returns 32, the first new one. It gives -1 at kMaxChannels or when the mixer
    // adds none.
    int freeChannel() {
        for (int ch = 0; ch < static_cast<int>(owner.size()); ++ch)
            if (!Mix_Playing(ch)) return ch;
        const int count = static_cast<int>(owner.size());
        if (count >= kMaxChannels) return -1;
        const int grown = Mix_AllocateChannels(std::clamp(count * 2, kChannels, kMaxChannels));
        owner.resize(static_cast<std::size_t>(grown), 0);
        return grown > count ? count : -1;
    }
};

SdlAudio::SdlAudio(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlAudio::~SdlAudio() = default;

std::unique_ptr<SdlAudio> SdlAudio::open() {
    if (gMixerOpen) {
        log::warn("audio device already open; this one stays silent");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warn(std::string("no audio device (") + SDL_GetError() + "); sounds are silent");
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    // One channel: every sound the game ships is mono and none is panned, and effects are held decoded
    // in the device's format, so a stereo device would hold each of them twice over.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 1, 1024) != 0) {
        log::warn(std::string("no audio device (") + Mix_GetError() + "); sounds are silent");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    gMixerOpen = true;
    auto impl = std::make_unique<Impl>();
    // Sized by what the mixer granted, which may differ from the number asked for.
    impl->owner.assign(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)), 0);
    return std::unique_ptr<SdlAudio>(new SdlAudio(std::move(impl)));
}

// Fills the same caches start() reads, so a prepared clip starts without loading; an unprepared
// one is loaded by start() itself.
bool SdlAudio::prepare(const AudioClip& clip) {
    return Impl::streamed(clip) ? impl_->stream(clip) != nullptr : impl_->chunk(clip) != nullptr;
}

bool SdlAudio::start(VoiceId voice, const AudioClip& clip, bool loop, float volume) {
    if (Impl::streamed(clip)) return impl_->startStream(voice, clip, loop, volume);
    Mix_Chunk* chunk = impl_->chunk(clip);
    if (!chunk) return false;
    const int channel = impl_->freeChannel();
    if (channel < 0) return false;
    // The volume goes on before the channel starts, so no sample sounds at the previous voice's level.
    Mix_Volume(channel, mixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return false;
    // Recorded only once the channel plays; overwriting the owner is what cuts off the voice that
    // had it before.
    impl_->owner[static_cast<std::size_t>(channel)] = voice;
    impl_->channelOf[voice] = channel;
    return true;
}

void SdlAudio::stop(VoiceId voice) {
    if (voice != 0 && voice == impl_->streaming) {
        Mix_HaltMusic();
        impl_->streaming = 0;
        return;
    }
    const auto it = impl_->channelOf.find(voice);
    if (it == impl_->channelOf.end()) return;
    // A voice whose channel was reused is only forgotten, so the newer sound plays on.
    if (impl_->owns(voice, it->second)) Mix_HaltChannel(it->second);
    impl_->channelOf.erase(it);
}

bool SdlAudio::playing(VoiceId voice) const {
    if (impl_->isStreaming(voice)) return true;
    const auto it = impl_->channelOf.find(voice);
    return it != impl_->channelOf.end() && impl_->owns(voice, it->second) && Mix_Playing(it->second);
}

void SdlAudio::setVolume(VoiceId voice, float volume) {
    if (voice != 0 && voice == impl_->streaming) Mix_VolumeMusic(mixVolume(volume));
    const auto it = impl_->channelOf.find(voice);
    if (it != impl_->channelOf.end() && impl_->owns(voice, it->second))
        Mix_Volume(it->second, mixVolume(volume));
}

// Drops finished voices, without which channelOf would gain an entry for every effect played.
// playing() asks the mixer itself, so its answer does not depend on this call.
void SdlAudio::advance() {
    if (impl_->streaming && !Mix_PlayingMusic()) impl_->streaming = 0;
    std::erase_if(impl_->channelOf, [this](const auto& entry) {
        return !impl_->owns(entry.first, entry.second) || !Mix_Playing(entry.second);
    });
}

bool installSdlAudio(World& world) {
    auto sdl = SdlAudio::open();
    if (!sdl) {
        world.system<Audio>().setBackend(nullptr);
        return false;
    }
    world.system<Audio>().setBackend(std::move(sdl));
    return true;
}

// ---------------------------------------------------------------- vibrator

struct SdlVibrator::Impl {
    SDL_Haptic* haptic = nullptr;
    // True only if the haptic subsystem started, so the destructor quits only what was begun.
    bool subsystem = false;

    ~Impl() {
        if (haptic) SDL_HapticClose(haptic);
        if (subsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
};

SdlVibrator::SdlVibrator(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlVibrator::~SdlVibrator() = default;

// Takes the first device that opens, supports rumble and initialises it, closing each one it
// rejects. With none found, the object is still returned and vibrate() ignores its requests.
std::unique_ptr<SdlVibrator> SdlVibrator::open() {
    auto impl = std::make_unique<Impl>();
    impl->subsystem = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    if (impl->subsystem) {
        for (int i = 0; i < SDL_NumHaptics() && !impl->haptic; ++i) {
            SDL_Haptic* h = SDL_HapticOpen(i);
            if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
                impl->haptic = h;
            else if (h)
                SDL_HapticClose(h);
        }
    }
    if (!impl->haptic) log::info("no vibration device; vibration requests do nothing");
    return std::unique_ptr<SdlVibrator>(new SdlVibrator(std::move(impl)));
}

// The length is capped while still 64-bit, so a huge value cannot wrap in the cast to Uint32:
// 60000 becomes 10000.
void SdlVibrator::vibrate(std::int64_t milliseconds) {
    if (!impl_->haptic || milliseconds <= 0) return;
    // A stray huge request must not rumble for minutes.
    const auto length = static_cast<Uint32>(std::min<std::int64_t>(milliseconds, 10000));
    SDL_HapticRumblePlay(impl_->haptic, 0.75f, length);
}

void installSdlVibrator(World& world) {
    world.system<Haptics>().setVibrator(SdlVibrator::open());
}

}  // namespace dd
