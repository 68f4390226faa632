/*
 * Builds sound as float samples in a Clip. The add functions mix tones, noise bursts and plucked
 * strings on top of what the clip holds and drop whatever falls past its end, so it must be sized
 * for its tails beforehand. The processing functions then rewrite a whole clip in place. Those
 * with a circular flag go through applyCircular() to treat it as a loop, and since they keep the
 * length they find, foldLoop() has to run before them. finishEffect() trims, fades and levels a
 * one-shot sound instead.
 */
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace soundgen {

// Twelve notes double the frequency and 69 is 440 Hz, so 60 gives about 261.6 Hz. Fractions are
// allowed.
double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

double dbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

Clip::Clip(int sampleRate, double seconds)
    : rate(sampleRate), samples(static_cast<std::size_t>(std::max(0.0, std::ceil(seconds * sampleRate)))) {}

// Rounds to the nearest sample and turns negative times into 0, but does not limit to the clip's
// length; the add functions check that bound themselves.
std::size_t Clip::index(double seconds) const {
    return static_cast<std::size_t>(std::max(0.0, std::floor(seconds * rate + 0.5)));
}

float Clip::peak() const {
    float p = 0;
    for (const float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

// Xorshift: the starting state fixes the whole sequence, which makes renders repeatable. A state
// of 0 would stay 0 and give -1 for ever.
float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 4294967295.0 * 2.0 - 1.0);
}

double Noise::uniform(double lo, double hi) {
    return lo + (next() * 0.5 + 0.5) * (hi - lo);
}

namespace {

// -60 dB after this many time constants.
constexpr double kTail = 6.91;

double heldLevel(const Envelope& e, double u) {
    return e.sustain + (1.0 - e.sustain) * std::exp(-u / std::max(e.decay, 1e-4));
}

// Band-limited step correction: removes most of the aliasing of hard waveform edges.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double wrap(double phase) {
    return phase - std::floor(phase);
}

double oscillator(Wave wave, double phase, double dt, double width) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(2.0 * kPi * phase);
        case Wave::Triangle:
            return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        case Wave::Saw:
            // The saw drops at the wrap, so the correction is subtracted; at phase 0 this gives -1
            // + 1 = 0, the middle of the jump.
            return 2.0 * phase - 1.0 - polyBlep(phase, dt);
        case Wave::Square:
            return (phase < 0.5 ? 1.0 : -1.0) + polyBlep(phase, dt) - polyBlep(wrap(phase + 0.5), dt);
        case Wave::Pulse: {
            const double v =
                (phase < width ? 1.0 : -1.0) + polyBlep(phase, dt) - polyBlep(wrap(phase + 1.0 - width), dt);
            return v - (2.0 * width - 1.0);  // a narrow pulse carries DC
        }
    }
    return 0.0;
}

// An exponential approach: after one time constant about 37% of the gap is left. A target of 0 or
// less means no sweep.
double sweep(double from, double to, double timeConstant, double t) {
    if (to <= 0) return from;
    return to + (from - to) * std::exp(-t / std::max(timeConstant, 1e-4));
}

// Callers pass a non-circular call to themselves as process; a circular one would recurse without
// end. process must also keep the length.
template <typename Fn>
void applyCircular(Clip& clip, Fn&& process) {
    const std::size_t n = clip.samples.size();
    if (n == 0) return;
    // Two laps: the second starts with the state a full lap leaves behind, which is what every later
    // repeat of the loop hears.
    Clip twice(clip.rate, 0);
    twice.samples.resize(2 * n);
    std::copy(clip.samples.begin(), clip.samples.end(), twice.samples.begin());
    std::copy(clip.samples.begin(), clip.samples.end(), twice.samples.begin() + static_cast<long>(n));
    process(twice);
    std::copy(twice.samples.begin() + static_cast<long>(n), twice.samples.end(), clip.samples.begin());
}

}  // namespace

// The gate counts from the note's start, not from the end of the attack. With no gate the note is
// struck: it decays to silence and ignores sustain and release.
double Envelope::level(double t) const {
    if (t < 0) return 0.0;
    const double len = length();
    if (t >= len) return 0.0;
    const double a = std::max(attack, 5e-4);
    double v;
    if (t < a) {
        v = std::sin(0.5 * kPi * t / a);
    } else if (gate <= 0) {
        v = std::exp(-(t - a) / std::max(decay, 1e-4));
    } else if (t < gate) {
        v = heldLevel(*this, t - a);
    } else {
        // Release starts from the level reached at the gate, not from sustain, so a note let go
        // during its decay does not step.
        const double atGate = gate < a ? std::sin(0.5 * kPi * gate / a) : heldLevel(*this, gate - a);
        v = atGate * std::exp(-(t - gate) / std::max(release, 1e-4));
    }
    // The last tenth ramps to exact zero so a cut note never clicks.
    const double ramp = 0.1 * len;
    if (t > len - ramp) v *= (len - t) / ramp;
    return v;
}

// After the longer of gate and attack come 6.91 release times: a 0.667 s gate with a 0.3 s release
// lasts about 2.74 s. The add functions size their loops by this, so it must match where level()
// reaches zero.
double Envelope::length() const {
    const double a = std::max(attack, 5e-4);
    if (gate <= 0) return a + kTail * std::max(decay, 1e-4);
    return std::max(gate, a) + kTail * std::max(release, 1e-4);
}

void addTone(Clip& clip, double start, const Tone& tone) {
    const std::size_t first = clip.index(start);
    const std::size_t count = static_cast<std::size_t>(std::ceil(tone.env.length() * clip.rate));
    const double rate = clip.rate;
    const double detune = std::pow(2.0, tone.detuneCents / 1200.0);
    double phase = 0, phase2 = 0.25, modPhase = 0;
    Svf filter;
    for (std::size_t i = 0; i < count && first + i < clip.samples.size(); ++i) {
        const double t = i / rate;
        double f = sweep(tone.freq, tone.freqEnd, tone.glide, t);
        if (tone.vibratoCents > 0)
            f *= std::pow(2.0, tone.vibratoCents / 1200.0 * std::sin(2.0 * kPi * tone.vibratoHz * t));
        const double dt = f / rate;
        double pm = 0;
        if (tone.fmIndex > 0) {
            const double index = tone.fmDecay > 0 ? tone.fmIndex * std::exp(-t / tone.fmDecay) : tone.fmIndex;
            // The index is in radians and phase in cycles, hence the division: an index of 1.6
            // swings the phase by about 0.25 cycle.
            pm = index * std::sin(2.0 * kPi * modPhase) / (2.0 * kPi);
            modPhase = wrap(modPhase + dt * tone.fmRatio);
        }
        double v = oscillator(tone.wave, wrap(phase + pm), dt, tone.pulseWidth);
        if (tone.detuneCents != 0) {
            v = 0.6 * (v + oscillator(tone.wave, wrap(phase2 + pm), dt * detune, tone.pulseWidth));
            phase2 = wrap(phase2 + dt * detune);
        }
        phase = wrap(phase + dt);
        if (tone.lowpass > 0) {
            // The cap keeps the cutoff below half the sample rate: 9922.5 Hz at a rate of 22050.
            const double cutoff =
                std::min(sweep(tone.lowpass, tone.lowpassEnd, tone.lowpassTime, t), 0.45 * rate);
            v = filter.process(static_cast<float>(v), cutoff, tone.resonance, rate, FilterMode::Low);
        }
        clip.samples[first + i] += static_cast<float>(v * tone.gain * tone.env.level(t));
    }
}

void addNoise(Clip& clip, double start, const NoiseBurst& burst) {
    const std::size_t first = clip.index(start);
    const std::size_t count = static_cast<std::size_t>(std::ceil(burst.env.length() * clip.rate));
    Noise noise(burst.seed);
    Svf filter;
    for (std::size_t i = 0; i < count && first + i < clip.samples.size(); ++i) {
        const double t = static_cast<double>(i) / clip.rate;
        const double cutoff =
            std::min(sweep(burst.cutoff, burst.cutoffEnd, burst.sweep, t), 0.45 * clip.rate);
        const float v = filter.process(noise.next(), cutoff, burst.q, clip.rate, burst.mode);
        clip.samples[first + i] += static_cast<float>(v * burst.gain * burst.env.level(t));
    }
}

// A string model: one period of noise circulates through a delay, and each pass is damped and
// weakened. It runs in its own buffer because the feedback must hear only this string, not what
// the clip already holds.
void addPluck(Clip& clip, double start, const Pluck& pluck) {
    const double rate = clip.rate;
    const double period = rate / pluck.freq;
    // Two-tap damping filter: leaning on the older tap darkens the string faster.
    const double older = 0.5 - 0.4 * std::clamp(pluck.brightness, 0.0, 1.0);
    // The damping filter itself delays by about older samples, so the line is shortened to keep
    // the loop one period long. For 261.6 Hz at a rate of 22050 and brightness 0.6 that is 84.28 -
    // 0.26 = 84.02.
    const double delay = period - older;
    // The string makes decay * freq passes in decay seconds, and this factor makes them add up to
    // -60 dB: 0.35 s at 261.6 Hz is about 92 passes at 0.927 each.
    const double loss = std::pow(10.0, -3.0 / (pluck.decay * pluck.freq));
    const std::size_t count = static_cast<std::size_t>(std::ceil((pluck.decay + 0.01) * rate));
    const std::size_t burst = static_cast<std::size_t>(std::ceil(period));

    std::vector<double> excite(burst);
    Noise noise(pluck.seed);
    const double smooth = 0.15 + 0.85 * std::clamp(pluck.brightness, 0.0, 1.0);
    double lp = 0, mean = 0;
    for (auto& x : excite) {
        lp += smooth * (noise.next() - lp);
        x = lp;
        mean += lp;
    }
    // A string holds DC forever; the excitation must carry none.
    mean /= static_cast<double>(burst);
    for (auto& x : excite) x -= mean;

    std::vector<double> out(count, 0.0);
    const std::size_t first = clip.index(start);
    for (std::size_t n = 0; n < count; ++n) {
        double y = n < burst ? excite[n] : 0.0;
        const double pos = static_cast<double>(n) - delay;
        if (pos >= 1.0) {
            const auto i0 = static_cast<std::size_t>(pos);
            const double frac = pos - static_cast<double>(i0);
            // The delay is rarely whole, so both taps interpolate between neighbours; b is one
            // sample older than a. The min keeps the read to samples already written.
            const double a = (1.0 - frac) * out[i0] + frac * out[std::min(i0 + 1, n - 1)];
            const double b = (1.0 - frac) * out[i0 - 1] + frac * out[i0];
            y += loss * ((1.0 - older) * a + older * b);
        }
        out[n] = y;
        if (first + n >= clip.samples.size()) continue;
        const double t = static_cast<double>(n) / rate;
        // The noise burst starts at full size; a 1 ms ramp keeps that from clicking.
        double fade = std::min(1.0, t / 0.001);
        if (t > pluck.decay) fade *= std::max(0.0, 1.0 - (t - pluck.decay) / 0.01);
        clip.samples[first + n] += static_cast<float>(y * pluck.gain * fade);
    }
}

// A state-variable filter whose two stored values carry the signal from call to call, so it needs
// its own instance per sound and one call per sample, in order. Coefficients are worked out afresh
// each time, which lets the cutoff sweep.
float Svf::process(float in, double cutoff, double q, double rate, FilterMode mode) {
    const double g = std::tan(kPi * std::clamp(cutoff, 10.0, 0.49 * rate) / rate);
    const double k = 1.0 / std::max(q, 0.05);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = in - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    switch (mode) {
        case FilterMode::Low:
            return static_cast<float>(v2);
        case FilterMode::Band:
            return static_cast<float>(v1);
        case FilterMode::High:
            return static_cast<float>(in - k * v1 - v2);
    }
    return 0.0f;
}

void lowpass(Clip& clip, double cutoff) {
    const double a = std::exp(-2.0 * kPi * cutoff / clip.rate);
    double y = 0;
    for (auto& s : clip.samples) {
        y = (1.0 - a) * s + a * y;
        s = static_cast<float>(y);
    }
}

void highpass(Clip& clip, double cutoff, bool circular) {
    if (circular) {
        applyCircular(clip, [&](Clip& c) { highpass(c, cutoff, false); });
        return;
    }
    const double a = std::exp(-2.0 * kPi * cutoff / clip.rate);
    double y = 0;
    for (auto& s : clip.samples) {
        y = (1.0 - a) * s + a * y;
        s = static_cast<float>(s - y);
    }
}

void saturate(Clip& clip, double drive) {
    // Dividing by tanh(drive) keeps an input of 1 at 1. drive must not be 0, which would give 0 /
    // 0.
    const double norm = std::tanh(drive);
    for (auto& s : clip.samples) s = static_cast<float>(std::tanh(drive * s) / norm);
}

void echo(Clip& clip, double delay, double feedback, double mix, bool circular) {
    if (circular) {
        applyCircular(clip, [&](Clip& c) { echo(c, delay, feedback, mix, false); });
        return;
    }
    const std::size_t d = std::max<std::size_t>(1, clip.index(delay));
    // Repeats are built from the untouched clip and mixed in afterwards. With mix 0.16 and
    // feedback 0.3 they start at 0.16, then 0.048, before the lowpass below.
    std::vector<float> wet(clip.samples.size(), 0.0f);
    for (std::size_t n = d; n < wet.size(); ++n)
        wet[n] = static_cast<float>(clip.samples[n - d] + feedback * wet[n - d]);
    // The echo line is darkened a little per pass so repeats sit behind the dry sound.
    double y = 0;
    const double a = std::exp(-2.0 * kPi * 5000.0 / clip.rate);
    for (std::size_t n = 0; n < wet.size(); ++n) {
        y = (1.0 - a) * wet[n] + a * y;
        clip.samples[n] += static_cast<float>(mix * y);
    }
}

// Eight parallel combs build the decaying tail and four allpasses in series blur it into a dense
// wash. Unequal lengths keep their echoes from lining up.
void reverb(Clip& clip, double size, double damping, double wet, bool circular) {
    if (circular) {
        applyCircular(clip, [&](Clip& c) { reverb(c, size, damping, wet, false); });
        return;
    }
    constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    constexpr std::array<int, 4> kAllpasses = {556, 441, 341, 225};
    // The delay lengths are meant for 44.1 kHz; scaling keeps them equal in time, so 1116 becomes
    // 558 at 22.05 kHz.
    const double scale = clip.rate / 44100.0;
    const double feedback = 0.7 + 0.28 * std::clamp(size, 0.0, 1.0);

    struct Comb {
        std::vector<double> line;
        std::size_t at = 0;
        double store = 0;
    };
    std::array<Comb, 8> combs;
    for (std::size_t i = 0; i < combs.size(); ++i)
        combs[i].line.assign(static_cast<std::size_t>(kCombs[i] * scale), 0.0);
    std::array<std::vector<double>, 4> allpasses;
    std::array<std::size_t, 4> apAt{};
    for (std::size_t i = 0; i < allpasses.size(); ++i)
        allpasses[i].assign(static_cast<std::size_t>(kAllpasses[i] * scale), 0.0);

    for (auto& s : clip.samples) {
        const double in = s * 0.015;
        double out = 0;
        for (auto& c : combs) {
            const double y = c.line[c.at];
            // A lowpass inside the loop, so high tones lose more per pass and the tail darkens as
            // it fades.
            c.store = y * (1.0 - damping) + c.store * damping;
            c.line[c.at] = in + c.store * feedback;
            c.at = (c.at + 1) % c.line.size();
            out += y;
        }
        for (std::size_t i = 0; i < allpasses.size(); ++i) {
            auto& line = allpasses[i];
            const double b = line[apAt[i]];
            line[apAt[i]] = out + b * 0.5;
            // Must follow the write above, which still needs the old out.
            out = b - out;
            apAt[i] = (apAt[i] + 1) % line.size();
        }
        s = static_cast<float>(s + 3.0 * wet * out);
    }
}

void normalize(Clip& clip, double peakDb) {
    const float p = clip.peak();
    // Silence has no peak to scale from and is left alone.
    if (p <= 0) return;
    const double g = dbToGain(peakDb) / p;
    for (auto& s : clip.samples) s = static_cast<float>(s * g);
}

void finishEffect(Clip& clip, double peakDb) {
    highpass(clip, 20.0);
    const float p = clip.peak();
    if (p <= 0) return;
    const float floor = static_cast<float>(p * dbToGain(-50.0));
    std::size_t end = clip.samples.size();
    while (end > 0 && std::fabs(clip.samples[end - 1]) < floor) --end;
    end = std::min(clip.samples.size(), end + clip.index(0.005));
    clip.samples.resize(end);
    const std::size_t ramp = std::min(end, clip.index(0.005));
    // i = 0 is the last sample, which becomes exactly 0.
    for (std::size_t i = 0; i < ramp; ++i)
        clip.samples[end - 1 - i] *= static_cast<float>(i) / static_cast<float>(ramp);
    normalize(clip, peakDb);
}

void foldLoop(Clip& clip, std::size_t loopSamples) {
    // A clip no longer than the loop has no tail and is padded with silence. A length of 0 empties
    // it and never reaches the modulo below.
    if (loopSamples == 0 || clip.samples.size() <= loopSamples) {
        clip.samples.resize(loopSamples, 0.0f);
        return;
    }
    for (std::size_t i = loopSamples; i < clip.samples.size(); ++i)
        clip.samples[i % loopSamples] += clip.samples[i];
    clip.samples.resize(loopSamples);
}

// Turns the loop so its seam lies where the wave crosses zero, searching back up to window seconds
// from the end. The order round the circle is unchanged. Returns how many samples from the old end
// now lead the loop, 0 if it was not turned.
std::size_t rotateToZeroCrossing(Clip& clip, double window) {
    auto& s = clip.samples;
    const std::size_t n = s.size();
    if (n < 2) return 0;
    const std::size_t span = std::min(n - 1, clip.index(window));
    std::size_t best = 0;
    double bestScore = 1e9;
    // Candidate cut c: the new loop starts at s[c] and ends at s[c - 1] (s[n - 1] for c = 0).
    for (std::size_t back = 0; back <= span; ++back) {
        const std::size_t c = back == 0 ? 0 : n - back;
        const float before = s[c == 0 ? n - 1 : c - 1];
        const float after = s[c];
        if ((before < 0) == (after < 0) && after != 0) continue;
        const double score = std::fabs(before) + std::fabs(after);
        // Strict, so on a tie the smaller rotation wins. If no candidate qualifies, best stays 0
        // and the loop is left as it is.
        if (score < bestScore) {
            bestScore = score;
            best = c;
        }
    }
    std::rotate(s.begin(), s.begin() + static_cast<long>(best), s.end());
    return best == 0 ? 0 : n - best;
}

}  // namespace soundgen
