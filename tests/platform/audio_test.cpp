/*
 * Builds small wave and Ogg files byte by byte, checks the lengths read from their headers, then
 * plays such clips through AudioSource components in a TestWorld. By default the world's backend
 * is a HeadlessAudio that records starts, stops and volumes, so tests step the clock and inspect
 * that record. The SDL tests replace this backend and can then rely only on what the sources
 * report about themselves. Other tests cover vibration requests and the channel count of the
 * shipped sounds.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_headless.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/vibrator.h"
#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/temp_assets.h"
#include "platform/testing/recording_vibrator.h"

namespace dd {
namespace {

using Bytes = std::string;

// Appends the low byte first, as both RIFF and Ogg store numbers: 0x1234 becomes 34 12. Bits above
// the lowest 16 are dropped, which put32 relies on for its halves.
void put16(Bytes& b, std::uint32_t v) {
    b += static_cast<char>(v & 0xff);
    b += static_cast<char>((v >> 8) & 0xff);
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
void put64(Bytes& b, std::uint64_t v) {
    put32(b, static_cast<std::uint32_t>(v));
    put32(b, static_cast<std::uint32_t>(v >> 32));
}

// The size field counts the body without its padding. The 7-byte body "INFOabc" records 7 but
// takes 8 bytes, so that the next chunk starts at an even offset. Exactly four characters of `id`
// are read, hence the trailing space in "fmt ".
Bytes chunk(const char* id, const Bytes& body) {
    Bytes b(id, 4);
    put32(b, static_cast<std::uint32_t>(body.size()));
    b += body;
    if (body.size() % 2) b += '\0';
    return b;
}

Bytes fmtBody(std::uint16_t channels, std::uint32_t rate) {
    Bytes b;
    put16(b, 1);  // PCM
    put16(b, channels);
    put32(b, rate);
    // Bytes per second, then bytes per frame, at two bytes a sample: stereo at 22050 Hz gives
    // 88200 and 4.
    put32(b, rate * channels * 2);
    put16(b, static_cast<std::uint16_t>(channels * 2));
    put16(b, 16);
    return b;
}

Bytes riff(const Bytes& chunks) {
    Bytes b = "RIFF";
    // The RIFF size leaves out its own 8-byte header but includes the four letters of "WAVE".
    put32(b, static_cast<std::uint32_t>(4 + chunks.size()));
    return b + "WAVE" + chunks;
}

// Silent 16-bit PCM.
Bytes wav(double seconds, std::uint32_t rate = 8000, std::uint16_t channels = 1) {
    // A fraction of a frame is cut off. Half a second at 8000 Hz is 4000 frames, or 8000 bytes in
    // mono.
    const auto frames = static_cast<std::size_t>(seconds * rate);
    return riff(chunk("fmt ", fmtBody(channels, rate)) + chunk("data", Bytes(frames * channels * 2, '\0')));
}

// Bit by bit, independent of the table the reader uses.
std::uint32_t oggCrc(const Bytes& page) {
    // Ogg's checksum starts from zero, takes the highest bit first and has no final inversion, so
    // the more common reflected CRC-32 would not match.
    std::uint32_t crc = 0;
    for (unsigned char c : page) {
        crc ^= static_cast<std::uint32_t>(c) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

Bytes oggPage(std::uint64_t granule, std::uint32_t serial, std::uint32_t sequence, const Bytes& payload,
              bool breakChecksum = false) {
    Bytes p = "OggS";
    p += '\0';
    // The first page of a stream carries the beginning-of-stream flag, 2.
    p += static_cast<char>(sequence == 0 ? 2 : 0);
    put64(p, granule);
    put32(p, serial);
    put32(p, sequence);
    // The checksum is computed with its own field set to zero. The field lies at offset 22, after
    // 4 + 1 + 1 + 8 + 4 + 4 bytes, and is filled in at the end.
    put32(p, 0);
    Bytes lacing;
    std::size_t left = payload.size();
    // A value below 255 ends the packet: 600 bytes give 255, 255, 90, and exactly 255 bytes give
    // 255, 0. Even an empty payload gets one value. The number of values is stored in one byte, so
    // a payload must stay below 65025 bytes.
    do {
        const std::size_t n = left < 255 ? left : 255;
        lacing += static_cast<char>(n);
        left -= n;
        if (n < 255) break;
    } while (true);
    p += static_cast<char>(lacing.size());
    p += lacing + payload;
    // Flipping one bit of the stored checksum damages the page while leaving the rest of it well
    // formed.
    std::uint32_t crc = oggCrc(p) ^ (breakChecksum ? 1u : 0u);
    for (int i = 0; i < 4; ++i) p[22 + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
    return p;
}

// A Vorbis identification header. The sample rate is the field that turns a page's granule
// position into seconds.
Bytes vorbisId(std::uint32_t rate) {
    Bytes b = "\x01vorbis";
    put32(b, 0);
    b += '\x02';
    put32(b, rate);
    put32(b, 0);
    put32(b, 128000);
    put32(b, 0);
    b += '\xb8';
    b += '\x01';
    return b;
}

Bytes opusHead(std::uint16_t preSkip) {
    Bytes b = "OpusHead";
    b += '\x01';
    b += '\x02';
    put16(b, preSkip);
    // This is the rate of the original input and has no part in the length: Opus granule positions
    // count at 48 kHz whatever it says. The pre-skip is subtracted first, so 48312 - 312 gives one
    // second.
    put32(b, 44100);
    put16(b, 0);
    b += '\0';
    return b;
}

TEST(AudioClipLength, ReadsWaveAndOggHeadersAndRefusesMalformedFiles) {
    const Bytes fmt = chunk("fmt ", fmtBody(2, 22050));
    // The data header is appended by hand because chunk() would write the true size. The RIFF size
    // is also fixed before the samples follow, so it falls short of the file.
    Bytes streamed = riff(fmt + "data");
    put32(streamed, 0xffffffffu);
    streamed += Bytes(22050 * 4, '\0');  // one second after an open size

    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<double> length;
    };
    // Lengths follow from bytes or granules. The oversized data chunk claims 1048576 bytes but has
    // 22050, and at 88200 a second that is 0.25 s. The damaged page would give 8000 / 8000 = 1 s,
    // while the intact one before it gives 4000 / 8000 = 0.5 s. Literals holding zero bytes need
    // an explicit length, or they would end at the first zero.
    const Case cases[] = {
        {"mono wave", wav(0.5), 0.5},
        {"stereo wave at 44.1 kHz", wav(1.25, 44100, 2), 1.25},
        {"list chunk before fmt",
         riff(chunk("LIST", "INFOabc") + chunk("fmt ", fmtBody(1, 8000)) + chunk("data", Bytes(16000, '\0'))),
         1.0},
        {"open data size", streamed, 1.0},
        {"data size past the end", riff(fmt + "data" + Bytes("\x00\x00\x10\x00", 4) + Bytes(22050, '\0')),
         0.25},
        {"vorbis", oggPage(0, 7, 0, vorbisId(44100)) + oggPage(88200, 7, 1, "audio"), 2.0},
        {"opus pre-skip", oggPage(0, 9, 0, opusHead(312)) + oggPage(48312, 9, 1, "audio"), 1.0},
        {"last page of another stream ignored",
         oggPage(0, 7, 0, vorbisId(8000)) + oggPage(8000, 7, 1, "a") + oggPage(99999, 8, 0, "b"), 1.0},
        {"damaged last page falls back to the one before",
         oggPage(0, 7, 0, vorbisId(8000)) + oggPage(4000, 7, 1, "a") + oggPage(8000, 7, 2, "b", true), 0.5},
        {"empty file", "", std::nullopt},
        {"text", "not a sound at all", std::nullopt},
        {"wave without fmt", riff(chunk("data", Bytes(100, '\0'))), std::nullopt},
        {"wave with zero rate", riff(chunk("fmt ", fmtBody(1, 0)) + chunk("data", "xx")), std::nullopt},
        {"wave without data", riff(fmt), std::nullopt},
        {"truncated fmt", riff(Bytes("fmt ") + Bytes("\x10\x00\x00\x00\x01\x00", 6)), std::nullopt},
        {"ogg with a bad first page", oggPage(0, 7, 0, vorbisId(44100), true), std::nullopt},
        {"ogg of another codec",
         oggPage(0, 7, 0,
                 "\x7f"
                 "FLAC....") +
             oggPage(10, 7, 1, "x"),
         std::nullopt},
        {"vorbis with zero rate", oggPage(0, 7, 0, vorbisId(0)) + oggPage(10, 7, 1, "x"), std::nullopt},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        // The name has no extension, so the format has to be recognised from the content.
        const auto file = dir.path() / "clip";
        test::writeText(file, c.bytes);
        std::string why;
        const auto length = readClipLength(file, why);
        // ASSERT, since the length is dereferenced below. The reader's reason is printed on a
        // mismatch.
        ASSERT_EQ(length.has_value(), c.length.has_value()) << c.name << ": " << why;
        if (c.length) {
            EXPECT_NEAR(*length, *c.length, 1e-9) << c.name;
        } else {
            EXPECT_FALSE(why.empty()) << c.name;
        }
    }
    std::string why;
    EXPECT_FALSE(readClipLength(dir.path() / "absent.wav", why));
}

// A world with Sounds/Short (0.5 s), Sounds/Long (2 s) and a broken Sounds/Bad.
class AudioSourceTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the world already exists when the sounds are
    // written. They only have to be there before a test asks for a clip.
    AudioSourceTest() {
        test::writeText(assets.path() / "Sounds/Short.wav", wav(0.5));
        test::writeText(assets.path() / "Sounds/Long.wav", wav(2));
        test::writeText(assets.path() / "Sounds/Bad.ogg", "OggS broken");
    }

    World& world() { return tw.world(); }
    // The cast to a reference throws once another kind of backend is installed, so this is for
    // tests that keep a headless one.
    HeadlessAudio& recorder() { return dynamic_cast<HeadlessAudio&>(world().system<Audio>().backend()); }
    AudioSource& source(const char* clip) {
        AudioSource& s = world().createObject("Source").addComponent<AudioSource>();
        if (clip) s.loadClip(clip);
        return s;
    }

    // Declared before `tw`, whose initializer reads this path. The reverse order of destruction
    // also keeps the folder until the world is gone.
    test::TempDir assets;
    headless::TestWorld tw{[&] {
        headless::TestWorld::Options o;
        o.assets = assets.path();
        return o;
    }()};
};

TEST_F(AudioSourceTest, PlayingLastsTheClipLengthOrUntilStopped) {
    AudioSource& once = source("Short");
    AudioSource& looped = source("Short");
    looped.loop = true;
    EXPECT_EQ(once.clipName(), "Short");
    EXPECT_FALSE(once.isPlaying());

    once.play();
    looped.play();
    EXPECT_TRUE(once.isPlaying());
    tw.stepSeconds(0.45);
    EXPECT_TRUE(once.isPlaying());
    // The clip lasts 0.5 s: it still sounds at 0.45 s and has ended at 0.55 s.
    tw.stepSeconds(0.1);
    EXPECT_FALSE(once.isPlaying());
    tw.stepSeconds(3);
    EXPECT_TRUE(looped.isPlaying());

    looped.stop();
    EXPECT_FALSE(looped.isPlaying());
    // Only a stop that silenced something is recorded.
    once.stop();
    EXPECT_EQ(recorder().starts("Short"), 2);
    // The stop belongs to the looped source. The other one ran out by itself, which is not
    // recorded as a stop.
    EXPECT_EQ(recorder().stops("Short"), 1);
    EXPECT_TRUE(recorder().events().back().loop);
}

TEST_F(AudioSourceTest, OneShotsOverlapWhilePlayRestarts) {
    AudioSource& s = source("Long");
    const AudioClipRef shortClip = world().system<Audio>().clip("Short");
    // Each one-shot gets a voice of its own, so the same clip can sound twice at once. stop() ends
    // them all.
    s.playOneShot(s.clip());
    tw.step(10);
    s.playOneShot(s.clip());
    s.playOneShot(shortClip);
    EXPECT_EQ(recorder().playingClips(), (std::vector<std::string>{"Long", "Long", "Short"}));

    s.stop();
    EXPECT_TRUE(recorder().playingClips().empty());

    s.play();
    tw.step(10);
    s.play();
    // A second play() replaces the source's main voice, so "Long" is listed once.
    EXPECT_EQ(recorder().playingClips(), (std::vector<std::string>{"Long"}));
    // The restart began where the second play was asked for.
    EXPECT_DOUBLE_EQ(recorder().events().back().time, world().time().realTime);
}

TEST_F(AudioSourceTest, VolumeAndMuteReachWhatSounds) {
    AudioSource& s = source("Long");
    s.setVolume(0.5f);
    s.playOneShot(s.clip(), 0.5f);
    const VoiceId shot = recorder().events().back().voice;
    s.play();
    const VoiceId main = recorder().events().back().voice;
    // A one-shot's own scale multiplies the source's volume: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(recorder().volumeOf(shot), 0.25f);
    EXPECT_FLOAT_EQ(recorder().volumeOf(main), 0.5f);

    s.setMute(true);
    EXPECT_FLOAT_EQ(recorder().volumeOf(shot), 0.0f);
    EXPECT_FLOAT_EQ(recorder().volumeOf(main), 0.0f);
    EXPECT_TRUE(s.isPlaying());  // muted, still playing

    s.setMute(false);
    // Volumes above 1 are clamped, and the change reaches a voice that is already sounding.
    s.setVolume(7);
    EXPECT_FLOAT_EQ(recorder().volumeOf(main), 1.0f);
}

TEST_F(AudioSourceTest, MissingOrBrokenClipsPlayNothingAndAreReportedOnce) {
    for (const char* name : {"Absent", "Bad"}) {
        testing::internal::CaptureStderr();
        // Two sources ask for the same clip, yet one line is expected, so the failure has to be
        // remembered between loads.
        AudioSource& a = source(name);
        AudioSource& b = source(name);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << name << ": " << err;
        EXPECT_EQ(a.clip(), nullptr) << name;
        EXPECT_EQ(b.clipName(), "") << name;
        a.play();
        // The clip is null here, and playing it must do nothing.
        a.playOneShot(a.clip());
        EXPECT_FALSE(a.isPlaying()) << name;
    }
    EXPECT_TRUE(recorder().events().empty());
}

TEST_F(AudioSourceTest, DisabledOrDestroyedSourcesFallSilent) {
    AudioSource& s = source("Long");
    s.loop = true;
    s.setEnabled(false);
    // Playing a disabled source is ignored. Further down, deactivating the object silences a voice
    // that has already started.
    s.play();
    EXPECT_FALSE(s.isPlaying());

    s.setEnabled(true);
    s.play();
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());

    s.gameObject().setActive(true);
    s.play();
    s.playOneShot(s.clip());
    s.gameObject().destroy();
    // The step lets the destruction take effect. It has to end both the loop and the one-shot.
    tw.step();
    EXPECT_TRUE(recorder().playingClips().empty());
}

TEST_F(AudioSourceTest, ASwappedBackendStartsSilentAndForgetsTheOldVoices) {
    AudioSource& s = source("Long");
    s.play();
    // Null stands for silence: it installs a HeadlessAudio that does not record. The source's old
    // voice belongs to the previous backend, so the source must no longer count as playing.
    world().system<Audio>().setBackend(nullptr);
    auto* silent = dynamic_cast<HeadlessAudio*>(&world().system<Audio>().backend());
    ASSERT_NE(silent, nullptr);
    EXPECT_FALSE(silent->recording());
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_TRUE(s.isPlaying());  // timed as before, only nothing is kept
    EXPECT_TRUE(silent->events().empty());
}

TEST(Haptics, PassesPositiveDurationsToTheInstalledVibrator) {
    headless::TestWorld tw;
    Haptics& haptics = tw.world().system<Haptics>();
    auto recording = std::make_unique<RecordingVibrator>();
    // The reference is taken before ownership moves to `haptics` and stays valid while that
    // vibrator is installed.
    RecordingVibrator& r = *recording;
    haptics.setVibrator(std::move(recording));
    for (std::int64_t ms : {40, 0, -5, 35}) haptics.vibrate(ms);
    EXPECT_EQ(r.requests(), (std::vector<std::int64_t>{40, 35}));
}

// SDL_mixer under whatever audio driver the environment names (tests run with "dummy"), and with a
// driver that cannot exist: either way the world ends up with a working backend.
class SdlAudioSmoke : public AudioSourceTest {
protected:
    // Checks only through the sources, since the backend may be SDL and recorder() would throw.
    // The effect starts twice, so its stop() has to end two voices.
    void expectWorking() {
        AudioSource& music = source("Long");
        music.loop = true;
        music.play();
        AudioSource& effect = source("Short");
        effect.playOneShot(effect.clip());
        effect.playOneShot(effect.clip());
        EXPECT_TRUE(music.isPlaying());
        EXPECT_TRUE(effect.isPlaying());
        tw.step(3);
        EXPECT_TRUE(music.isPlaying());
        music.stop();
        effect.stop();
        EXPECT_FALSE(music.isPlaying());
        EXPECT_FALSE(effect.isPlaying());
    }
};

TEST_F(SdlAudioSmoke, OpensOrFallsBackToSilence) {
    const bool opened = installSdlAudio(world());
    auto* headless = dynamic_cast<HeadlessAudio*>(&world().system<Audio>().backend());
    // A headless backend afterwards must mean that opening failed, and the reverse.
    EXPECT_EQ(opened, headless == nullptr);
    if (headless) {
        EXPECT_FALSE(headless->recording());
    }
    expectWorking();

    // A second device on the same mixer is refused rather than fighting over its channels.
    if (opened) {
        EXPECT_EQ(SdlAudio::open(), nullptr);
    }

    // Nothing is expected of the vibration except that the call returns, with or without a device
    // that can vibrate.
    installSdlVibrator(world());
    world().system<Haptics>().vibrate(40);
}

// Music tracks stream: a long clip takes the mixer's one music stream over from another, while the
// effects keep sounding on their channels.
TEST_F(SdlAudioSmoke, LongClipsStreamOneAtATimeBesideTheEffects) {
    // One second above the threshold, so that both tracks are streamed instead of being played on
    // an effect channel.
    for (const char* name : {"ThemeA", "ThemeB"})
        test::writeText(assets.path() / "Sounds" / (std::string(name) + ".wav"),
                        wav(SdlAudio::kStreamAbove + 1));
    if (!installSdlAudio(world())) GTEST_SKIP() << "no audio device";
    AudioSource& a = source("ThemeA");
    AudioSource& b = source("ThemeB");
    // Looping rules out a track ending by itself, so only a takeover or a stop can silence it.
    a.loop = b.loop = true;
    AudioSource& effect = source("Short");
    a.play();
    effect.playOneShot(effect.clip());
    EXPECT_TRUE(a.isPlaying());
    EXPECT_TRUE(effect.isPlaying());

    b.play();
    EXPECT_TRUE(b.isPlaying());
    EXPECT_FALSE(a.isPlaying()) << "b has the stream now";
    EXPECT_TRUE(effect.isPlaying());
    a.stop();  // a sounds no more, so stopping it leaves b alone
    tw.step(3);
    EXPECT_TRUE(b.isPlaying());
    b.stop();
    EXPECT_FALSE(b.isPlaying());

    a.play();
    EXPECT_TRUE(a.isPlaying()) << "a stopped track starts again";
    a.stop();
    EXPECT_FALSE(a.isPlaying());
}

// The mixer plays on one channel, which loses nothing only while every sound is mono.
TEST(ShippedSounds, AreMonoAsTheMixerPlaysThem) {
    const std::filesystem::path folder = std::filesystem::path(DOTDUEL_SOURCE_DIR) / "assets" / "Sounds";
    // A missing folder has to fail clearly before the loop tries to list it.
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".wav") continue;
        SDL_AudioSpec spec{};
        Uint8* samples = nullptr;
        Uint32 bytes = 0;
        ASSERT_TRUE(SDL_LoadWAV(entry.path().c_str(), &spec, &samples, &bytes))
            << entry.path() << SDL_GetError();
        // The samples are not needed and are freed before the check. `spec` is a separate struct
        // and stays valid.
        SDL_FreeWAV(samples);
        EXPECT_EQ(spec.channels, 1) << entry.path();
    }
}

TEST_F(SdlAudioSmoke, AnUnknownDriverFallsBackToSilence) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    const std::optional<std::string> previous = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const bool opened = installSdlAudio(world());
    // Restored before the expectations so that later tests in this process see the original
    // driver. A variable that was not set is removed again instead of being left empty.
    if (previous)
        setenv("SDL_AUDIODRIVER", previous->c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(opened);
    expectWorking();
}

}  // namespace
}  // namespace dd
