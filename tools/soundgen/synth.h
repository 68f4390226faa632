#pragma once

// A small offline synthesiser: everything renders into float buffers (full scale 1.0) and is only
// turned into 16-bit samples when written. All randomness comes from seeded generators, so a clip
// renders to the same bytes on every run.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr double kPi = 3.14159265358979323846;

double midiToHz(double note);
double dbToGain(double db);

// Mono audio being built. Rendering past the end is clipped off, so callers size clips generously and
// trim with finishEffect.
struct Clip {
    int rate = 44100;
    std::vector<float> samples;

    Clip(int sampleRate, double seconds);
    std::size_t index(double seconds) const;
    double seconds() const { return static_cast<double>(samples.size()) / rate; }
    float peak() const;
};

// xorshift32: cheap, seeded, and the same everywhere.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float next();                          // white, -1..1
    double uniform(double lo, double hi);  // for deterministic humanising
private:
    std::uint32_t state_;
};

// Attack ramps up from silence, then the level falls exponentially (time constant `decay`) towards
// `sustain` while the gate is open; after the gate it dies with time constant `release`. The tail is
// cut at -60 dB with a short ramp to exact zero.
struct Envelope {
    double attack = 0.003;
    double decay = 0.2;
    double sustain = 0.0;
    double gate = 0.0;  // seconds the note is held; 0 means a pure decay from the attack
    double release = 0.05;

    double level(double t) const;
    double length() const;
};

enum class Wave { Sine, Triangle, Square, Saw, Pulse };

// One oscillator note. Pitch glides exponentially from `freq` towards `freqEnd` (time constant
// `glide`); FM uses a sine modulator at `fmRatio` x pitch whose index decays with `fmDecay`.
struct Tone {
    double freq = 440;
    double freqEnd = 0;  // 0: no glide
    double glide = 0.05;
    Wave wave = Wave::Sine;
    double pulseWidth = 0.25;
    double gain = 0.5;
    Envelope env;
    double fmRatio = 0;
    double fmIndex = 0;
    double fmDecay = 0;  // 0: constant index
    double vibratoHz = 0;
    double vibratoCents = 0;
    double detuneCents = 0;  // a second voice this far up, for width
    double lowpass = 0;      // 0: no filter; else start cutoff in Hz
    double lowpassEnd = 0;   // cutoff it falls (or rises) to
    double lowpassTime = 0.1;
    double resonance = 0.7;  // filter Q
};

void addTone(Clip& clip, double start, const Tone& tone);

enum class FilterMode { Low, Band, High };

// Filtered noise; the cutoff moves exponentially from `cutoff` to `cutoffEnd` (time constant
// `sweep`).
struct NoiseBurst {
    Envelope env;
    double gain = 0.3;
    FilterMode mode = FilterMode::Band;
    double cutoff = 2000;
    double cutoffEnd = 0;  // 0: fixed cutoff
    double sweep = 0.1;
    double q = 1.0;
    std::uint32_t seed = 1;
};

void addNoise(Clip& clip, double start, const NoiseBurst& burst);

// A plucked string (Karplus-Strong). `brightness` 0..1 shapes both the excitation and the damping.
struct Pluck {
    double freq = 220;
    double decay = 1.0;  // seconds to -60 dB
    double brightness = 0.5;
    double gain = 0.5;
    std::uint32_t seed = 1;
};

void addPluck(Clip& clip, double start, const Pluck& pluck);

// Topology-preserving state-variable filter; stable for any cutoff below Nyquist.
class Svf {
public:
    float process(float in, double cutoff, double q, double rate, FilterMode mode);
    void reset() { ic1_ = ic2_ = 0; }

private:
    double ic1_ = 0, ic2_ = 0;
};

// Whole-clip processing. With `circular`, the clip is a loop: what runs past its end (filter state,
// echoes, reverb tails) comes round again at the start.
void lowpass(Clip& clip, double cutoff);
void highpass(Clip& clip, double cutoff, bool circular = false);
void saturate(Clip& clip, double drive);
// Feedback echo.
void echo(Clip& clip, double delay, double feedback, double mix, bool circular = false);
// A mono Schroeder reverb (parallel damped combs into allpasses). `size` 0..1, `wet` 0..1.
void reverb(Clip& clip, double size, double damping, double wet, bool circular = false);

// Shapes a one-shot for shipping: removes DC, trims the silent tail, ramps the last few
// milliseconds to zero and scales the peak to `peakDb` dBFS.
void finishEffect(Clip& clip, double peakDb);
void normalize(Clip& clip, double peakDb);

// A loop rendered with its tails running past `loopSamples` folds them back onto the start, so the
// last sample flows into the first.
void foldLoop(Clip& clip, std::size_t loopSamples);
// Moves the loop start to the quietest zero crossing within `window` seconds before the current
// start, so any decoder edge effect at the seam lands on near-silence. Returns the shift in samples.
std::size_t rotateToZeroCrossing(Clip& clip, double window);

}  // namespace soundgen
