// The shipped sound clips and the generator that makes them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/static_var.h"
#include "platform/audio/audio_clip.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

// The clips come from the source tree and the tool below from the build tree, so the first tests
// check what is shipped and the later ones what the generator makes now.
const fs::path kSounds = fs::path(DOTDUEL_SOURCE_DIR) / "assets" / "Sounds";
const std::string kTool = std::string(DOTDUEL_BINARY_DIR) + "/dotduel-soundgen";

struct Pcm {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    int format = 0;
    std::vector<std::int16_t> samples;  // interleaved
};

// Reads a little-endian number from its last byte down: 40 1F 00 00 in hex gives 8000. The cast to
// unsigned char keeps bytes of 0x80 and above from turning negative and filling the upper bits.
// The caller must make sure that the bytes lie inside the string.
std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// A file that cannot be opened gives an empty string, which readPcm then refuses for its length.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Walks the chunks that follow the 12-byte RIFF header and stops at the sample data. If the data
// came before the format chunk, the format fields would stay 0 and the checks on them would fail.
std::optional<Pcm> readPcm(const fs::path& file) {
    const std::string b = readBytes(file);
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return std::nullopt;
    Pcm pcm;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = le(b, at + 4, 4);
        // The last field read here ends 24 bytes after the start of the chunk, hence the bound.
        if (b.compare(at, 4, "fmt ") == 0 && at + 24 <= b.size()) {
            pcm.format = static_cast<int>(le(b, at + 8, 2));
            pcm.channels = static_cast<int>(le(b, at + 10, 2));
            pcm.rate = static_cast<int>(le(b, at + 12, 4));
            pcm.bits = static_cast<int>(le(b, at + 22, 2));
        } else if (b.compare(at, 4, "data") == 0) {
            // A size larger than the rest of the file is cut to the bytes that are there, so the
            // copy below cannot read past the end.
            const std::size_t bytes = std::min<std::size_t>(size, b.size() - at - 8);
            pcm.samples.resize(bytes / 2);
            // Copies the bytes as they are, which gives correct samples on a little-endian
            // machine.
            std::memcpy(pcm.samples.data(), b.data() + at + 8, pcm.samples.size() * 2);
            return pcm;
        }
        // Chunks start at even offsets, so an odd one is followed by a padding byte: size 5 moves
        // on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1u);
    }
    return std::nullopt;
}

double peakDb(const std::vector<std::int16_t>& s) {
    // Starting at 1 avoids the logarithm of zero, so silence gives about -90 dB. A peak of 16384
    // gives about -6 dB and 32768 gives 0.
    int peak = 1;
    // Widened to int, because the absolute value of -32768 does not fit in 16 bits.
    for (const auto v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return 20.0 * std::log10(peak / 32768.0);
}

// Needs at least one sample, as it divides by n.
double rms(const std::int16_t* s, std::size_t n) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(n));
}

struct Expected {
    std::string_view name;
    double minSeconds, maxSeconds;
};

// Upper bounds follow how the game fires each clip: the prize roll ticks RollingDot every 0.08 s,
// count-ups play Coin every frame, strokes play RollingClaim per dot.
constexpr Expected kClips[] = {
    {"ArrowShoot", 0.1, 1.0},   {"BoomSmall", 0.2, 1.5}, {"Button", 0.03, 0.3},   {"Coin", 0.05, 0.35},
    {"CoinFly", 0.1, 1.0},      {"Collect", 0.2, 2.0},   {"EnemyDead", 0.2, 1.5}, {"HeadShot", 0.1, 1.0},
    {"HeroDead", 0.2, 1.6},     {"Hit", 0.05, 0.6},      {"Receive", 0.2, 2.0},   {"RollingClaim", 0.05, 0.5},
    {"RollingDot", 0.01, 0.07}, {"Win", 0.8, 3.0},       {"Lost", 0.8, 3.0},      {"BGMenu", 16.0, 24.5},
    {"InGame", 16.0, 24.5},
};

bool isMusic(std::string_view name) {
    return std::find(StaticVar::keyMusicNames.begin(), StaticVar::keyMusicNames.end(), name) !=
           StaticVar::keyMusicNames.end();
}

// Returns a pointer into the constant table, or null for a name it lacks, which is how the test
// below notices a new key.
const Expected* expected(std::string_view name) {
    for (const auto& e : kClips)
        if (e.name == name) return &e;
    return nullptr;
}

std::vector<std::string_view> allKeys() {
    std::vector<std::string_view> keys(StaticVar::keySoundNames.begin(), StaticVar::keySoundNames.end());
    keys.insert(keys.end(), StaticVar::keyMusicNames.begin(), StaticVar::keyMusicNames.end());
    return keys;
}

TEST(SoundClips, EveryKeyShipsAPlayableClipOfSensibleLengthAndLevel) {
    for (const auto name : allKeys()) {
        SCOPED_TRACE(std::string(name));
        const auto* want = expected(name);
        ASSERT_NE(want, nullptr) << "no expectation for a new key";
        const fs::path file = kSounds / (std::string(name) + ".wav");
        std::string why;
        // The length comes from the game's own clip reader, while the format and samples are
        // checked through the separate parser above, so both must accept the file.
        const auto length = readClipLength(file, why);
        ASSERT_TRUE(length) << why;
        EXPECT_GE(*length, want->minSeconds);
        EXPECT_LE(*length, want->maxSeconds);

        const auto pcm = readPcm(file);
        ASSERT_TRUE(pcm);
        EXPECT_EQ(pcm->format, 1);
        EXPECT_EQ(pcm->bits, 16);
        EXPECT_TRUE(pcm->channels == 1 || pcm->channels == 2);
        EXPECT_TRUE(pcm->rate == 44100 || pcm->rate == 22050) << pcm->rate;
        ASSERT_FALSE(pcm->samples.empty());
        // Music sits under the effects; nothing clips and nothing is near-silent.
        const double peak = peakDb(pcm->samples);
        // The two ranges do not meet: the loudest music allowed peaks below -5 dB and the quietest
        // effect above -4.5 dB.
        if (isMusic(name)) {
            EXPECT_LT(peak, -5.0);
            EXPECT_GT(peak, -9.0);
        } else {
            EXPECT_LT(peak, -2.0);
            EXPECT_GT(peak, -4.5);
            // A one-shot starts and ends on silence, so neither edge clicks.
            EXPECT_LE(std::abs(pcm->samples.front()), 64);
            // 64 is about -54 dB of full scale.
            EXPECT_LE(std::abs(pcm->samples.back()), 64);
        }
    }
}

TEST(SoundClips, MusicLoopsJoinWithoutAClick) {
    for (const auto name : StaticVar::keyMusicNames) {
        SCOPED_TRACE(std::string(name));
        const auto pcm = readPcm(kSounds / (std::string(name) + ".wav"));
        ASSERT_TRUE(pcm);
        const auto& s = pcm->samples;
        // More than one second is needed so that the two half-second windows below fit without
        // overlapping.
        ASSERT_GT(s.size(), static_cast<std::size_t>(pcm->rate * pcm->channels));
        // The seam is cut at a quiet zero crossing...
        EXPECT_LE(std::abs(s.front()), 330);
        // 330 is about one percent of full scale.
        EXPECT_LE(std::abs(s.back()), 330);
        // ...and the jump across it is no bigger than the music's ordinary sample-to-sample steps.
        std::vector<int> steps;
        // Samples are interleaved, so the previous value of the same channel is one whole frame
        // back: two places in stereo, one in mono.
        for (std::size_t i = static_cast<std::size_t>(pcm->channels); i < s.size(); ++i)
            steps.push_back(std::abs(s[i] - s[i - static_cast<std::size_t>(pcm->channels)]));
        // Puts the median in the middle without sorting everything. A median is used because a few
        // sharp attacks would pull an average up and loosen the limit.
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() / 2), steps.end());
        const int typicalStep = steps[steps.size() / 2];
        // The lower bound of 1 keeps the limit at 3 or more even if most steps are zero.
        EXPECT_LE(std::abs(s.back() - s.front()), std::max(typicalStep, 1) * 3);
        // No fade in or out: the last half second is as loud as the first.
        const std::size_t half = static_cast<std::size_t>(pcm->rate * pcm->channels / 2);
        const double start = rms(s.data(), half);
        const double end = rms(s.data() + s.size() - half, half);
        // Half to double the level is about 6 dB either way, which leaves room for the music to
        // vary but not for a fade.
        EXPECT_GT(end, start * 0.5);
        EXPECT_LT(end, start * 2.0);
    }
}

// Starts the generator writing into `dir`; returns its pid.
pid_t startGenerator(const fs::path& dir) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Drops the tool's normal output but leaves its error output visible in the test log.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The argument list needs writable char pointers, so both strings are copied into locals that
    // outlive the spawn call.
    std::string tool = kTool, target = dir.string();
    char* argv[] = {tool.data(), target.data(), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno. On success the caller must
    // pass the pid to waitFor, or the finished child is never collected.
    return failed ? -1 : pid;
}

// Gives the exit status, or -1 if the process was not started, could not be waited for or was
// ended by a signal.
int waitFor(pid_t pid) {
    int status = 0;
    // The check comes first because waitpid would take -1 to mean any child.
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SoundGenerator, RendersEveryKeyIdenticallyOnEveryRun) {
    // The process id keeps test runs that go on at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("dotduel-soundgen-test-" + std::to_string(getpid()));
    // Clears leftovers of an earlier run with the same id. Neither output folder exists
    // afterwards, so the generator has to create its own.
    fs::remove_all(root);
    const fs::path a = root / "a", b = root / "b";
    // Both runs at once: the generator is the slow part of this test.
    const pid_t first = startGenerator(a);
    const pid_t second = startGenerator(b);
    ASSERT_EQ(waitFor(first), 0);
    ASSERT_EQ(waitFor(second), 0);

    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(a)) written.insert(entry.path().filename().string());
    std::set<std::string> wanted;
    for (const auto name : allKeys()) wanted.insert(std::string(name) + ".wav");
    // Comparing whole sets catches an extra file as well as a missing one.
    EXPECT_EQ(written, wanted);
    for (const auto& file : written) {
        SCOPED_TRACE(file);
        const std::string bytes = readBytes(a / file);
        // A plain WAV header takes 44 bytes, so a larger file holds more than the header.
        EXPECT_GT(bytes.size(), 44u);
        // Compared inside EXPECT_TRUE so that a mismatch does not print two whole sound files.
        EXPECT_TRUE(bytes == readBytes(b / file));
    }
    fs::remove_all(root);
}

TEST(SoundGenerator, RefusesAMissingOrUnwritableFolder) {
    // The tool does get an argument here, but an empty one.
    EXPECT_EQ(waitFor(startGenerator("")), 1);
    const fs::path blocker =
        fs::temp_directory_path() / ("dotduel-soundgen-file-" + std::to_string(getpid()));
    // The temporary stream closes at the end of this statement, so the file exists before the
    // generator starts.
    std::ofstream(blocker) << "not a folder";
    // A folder cannot be made beneath a regular file, whatever rights the user has, so this fails
    // even for root. Any result but 0 is accepted.
    EXPECT_NE(waitFor(startGenerator(blocker / "Sounds")), 0);
    fs::remove(blocker);
}

}  // namespace
}  // namespace dd
