// The two music loops. Each is a whole number of bars rendered as a circle: note tails, echoes and
// reverb running past the end come back in at the start, so the repeat is seamless.

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "recipes.h"

namespace soundgen {

namespace {

constexpr int kRate = 22050;
// finish() scales the loop so its largest sample lands here; -6 dB is a gain of about 0.501.
constexpr double kPeakDb = -6.0;

// Pitches are MIDI note numbers. The bass note is kept apart from the voicing, so pad and keys can
// share one register while root drives the bass below it.
struct Chord {
    std::array<double, 4> notes;  // 0 marks an unused voice
    double root;
};

// Beats count from 0 and may be fractional: beat 1.5 at 90 BPM is 1 s into the bar. Only inGame
// uses length; the marimba in bgMenu takes no hold time.
struct Note {
    double beat;  // within the bar
    double note;
    double length;  // beats
};

// Places notes on a bar grid and turns the rendered circle into the shipped loop.
class Arranger {
public:
    // The spare 6 s hold tails that ring past the last bar. The pad, for one, lets go 0.3 s before
    // the loop ends and then needs about 6.91 * 0.7 = 4.84 s to fade. Sound beyond the buffer
    // would be dropped, not folded back. The initialiser calls seconds(), so bpm_ must stay
    // declared before clip_.
    Arranger(double bpm, int bars) : bpm_(bpm), bars_(bars), clip_(kRate, seconds(bars * 4.0) + 6.0) {}

    double seconds(double beats) const { return beats * 60.0 / bpm_; }
    double at(int bar, double beat) const { return seconds(bar * 4.0 + beat); }
    // Callers hold this reference while they add notes; finish() moves the clip out, so it must
    // not be used after that.
    Clip& clip() { return clip_; }
    int bars() const { return bars_; }

    // Steady timing is too stiff for soft parts; this nudges by a few milliseconds, the same each run.
    double humanise(double t) { return std::max(0.0, t + feel_.uniform(-0.004, 0.004)); }
    // Only ever lowers v, by up to 15%. It draws from the same noise stream as humanise(), so
    // adding or removing one call changes the timing and level of the notes that follow.
    double velocity(double v) { return v * feel_.uniform(0.85, 1.0); }

    // Folding comes first because the circular effects treat the clip as one exact lap. The
    // highpass follows the echo and reverb so it acts on their output too, the rotation needs the
    // finished waveform to find its crossing, and normalising last makes the peak exact. Call it
    // once, since the clip is moved out.
    Clip finish(double echoBeats, double echoFeedback, double echoMix, double roomSize, double roomWet) {
        // 8 bars at 90 BPM are 32 beats, 21.33 s or 470400 samples.
        foldLoop(clip_, clip_.index(seconds(bars_ * 4.0)));
        if (echoMix > 0) echo(clip_, seconds(echoBeats), echoFeedback, echoMix, true);
        reverb(clip_, roomSize, 0.45, roomWet, true);
        highpass(clip_, 30.0, true);  // decaying kicks leave a little DC
        rotateToZeroCrossing(clip_, 0.01);
        normalize(clip_, kPeakDb);
        return std::move(clip_);
    }

private:
    double bpm_;
    int bars_;
    Clip clip_;
    Noise feel_{0x51u};
};

// Instruments.

void electricPiano(Clip& c, double t, double note, double hold, double gain) {
    // The modulator runs at the note's own pitch and its index falls from 1.6 to about 0.59 after
    // 0.35 s, so a note starts bright and mellows while it is held.
    addTone(c, t,
            {.freq = midiToHz(note),
             .gain = gain,
             .env = {.attack = 0.004, .decay = 0.7, .sustain = 0.25, .gate = hold, .release = 0.3},
             .fmRatio = 1.0,
             .fmIndex = 1.6,
             .fmDecay = 0.35});
}

void pad(Clip& c, double t, const Chord& chord, double hold, double gain) {
    for (const double n : chord.notes) {
        if (n == 0) continue;
        // The 0.7 s release outlasts the gap bgMenu leaves between chords, so one chord melts into
        // the next.
        addTone(c, t,
                {.freq = midiToHz(n),
                 .wave = Wave::Triangle,
                 .gain = gain,
                 .env = {.attack = 0.6, .decay = 1.0, .sustain = 0.8, .gate = hold, .release = 0.7},
                 .detuneCents = 8,
                 .lowpass = 1400});
    }
}

void softBass(Clip& c, double t, double note, double hold, double gain) {
    addTone(c, t,
            {.freq = midiToHz(note),
             .gain = gain,
             .env = {.attack = 0.006, .decay = 0.4, .sustain = 0.55, .gate = hold, .release = 0.08}});
    addTone(c, t,
            {.freq = midiToHz(note),
             .wave = Wave::Triangle,
             .gain = gain * 0.35,
             .env = {.attack = 0.006, .decay = 0.2, .sustain = 0.3, .gate = hold, .release = 0.06},
             .lowpass = 900});
}

void punchyBass(Clip& c, double t, double note, double hold, double gain) {
    // The filter closes from 2200 Hz towards 380 Hz and is near 1050 Hz after 60 ms; that quick
    // sweep gives the note its bite.
    addTone(c, t,
            {.freq = midiToHz(note),
             .wave = Wave::Saw,
             .gain = gain,
             .env = {.attack = 0.003, .decay = 0.12, .sustain = 0.5, .gate = hold, .release = 0.04},
             .lowpass = 2200,
             .lowpassEnd = 380,
             .lowpassTime = 0.06,
             .resonance = 1.1});
    addTone(c, t,
            {.freq = midiToHz(note),
             .gain = gain * 0.8,
             .env = {.attack = 0.003, .decay = 0.3, .sustain = 0.7, .gate = hold, .release = 0.05}});
}

void marimba(Clip& c, double t, double note, double gain) {
    addTone(c, t,
            {.freq = midiToHz(note),
             .gain = gain,
             .env = {.attack = 0.002, .decay = 0.3},
             .fmRatio = 4.0,
             .fmIndex = 1.2,
             .fmDecay = 0.04});
}

void lead(Clip& c, double t, double note, double hold, double gain) {
    // Vibrato is kept for held notes: at 120 BPM a half-beat note is held 0.21 s and stays
    // straight, a one-beat note is held 0.425 s and gets 10 cents.
    addTone(c, t,
            {.freq = midiToHz(note),
             .wave = Wave::Pulse,
             .pulseWidth = 0.3,
             .gain = gain,
             .env = {.attack = 0.004, .decay = 0.25, .sustain = 0.55, .gate = hold, .release = 0.06},
             .vibratoHz = 5.5,
             .vibratoCents = hold > 0.3 ? 10.0 : 0.0,
             .lowpass = 4200,
             .lowpassEnd = 2000,
             .lowpassTime = 0.1});
}

void kick(Clip& c, double t, double gain) {
    // The pitch drops fast: 130 Hz at the start, about 76 Hz after 30 ms, settling towards 45 Hz.
    addTone(
        c, t,
        {.freq = 130, .freqEnd = 45, .glide = 0.03, .gain = gain, .env = {.attack = 0.002, .decay = 0.1}});
}

void clap(Clip& c, double t, double gain, std::uint32_t seed) {
    addNoise(c, t,
             {.env = {.attack = 0.002, .decay = 0.06},
              .gain = gain,
              .mode = FilterMode::Band,
              .cutoff = 1700,
              .q = 0.9,
              .seed = seed});
    addTone(c, t, {.freq = 200, .freqEnd = 170, .gain = gain * 0.4, .env = {.attack = 0.001, .decay = 0.04}});
}

void hat(Clip& c, double t, double gain, double decay, std::uint32_t seed) {
    // decay alone separates an offbeat closed hat (0.02) from the open one (0.12) in inGame.
    addNoise(c, t,
             {.env = {.attack = 0.001, .decay = decay},
              .gain = gain,
              .mode = FilterMode::High,
              .cutoff = 7000,
              .q = 0.8,
              .seed = seed});
}

void shaker(Clip& c, double t, double gain, std::uint32_t seed) {
    addNoise(c, t,
             {.env = {.attack = 0.012, .decay = 0.035},
              .gain = gain,
              .mode = FilterMode::Band,
              .cutoff = 6500,
              .q = 1.2,
              .seed = seed});
}

void block(Clip& c, double t, double gain) {
    addTone(c, t, {.freq = 1400, .gain = gain, .env = {.attack = 0.0008, .decay = 0.012}});
    addTone(c, t, {.freq = 760, .gain = gain * 0.6, .env = {.attack = 0.0008, .decay = 0.02}});
}

// BGMenu: an easy-going 90 BPM loop in F major, soft keys and a marimba tune over a pad.
Clip bgMenu() {
    Arranger a(90, 8);
    Clip& c = a.clip();
    const Chord fMaj7{{53, 57, 60, 64}, 41}, dm7{{53, 57, 60, 62}, 50}, bbMaj7{{53, 57, 58, 62}, 46},
        cAdd9{{52, 55, 60, 62}, 48}, am7{{55, 57, 60, 64}, 45}, gm7{{53, 55, 58, 62}, 43},
        c7{{52, 55, 58, 60}, 48};
    // Bar 8 splits into Gm7 and C7 to turn back to the top.
    const std::vector<std::pair<double, Chord>> harmony[] = {{{0, fMaj7}},  {{0, dm7}},         {{0, bbMaj7}},
                                                             {{0, cAdd9}},  {{0, fMaj7}},       {{0, am7}},
                                                             {{0, bbMaj7}}, {{0, gm7}, {2, c7}}};
    // One row per bar. The loop below indexes this and harmony by bar, so both need as many rows
    // as the bar count given to the Arranger.
    const std::vector<Note> tune[] = {
        {{0, 72, 1}, {1, 76, 0.5}, {1.5, 77, 1.5}, {3, 76, 1}},
        {{0, 74, 1.5}, {1.5, 72, 0.5}, {2, 69, 2}},
        {{0, 74, 1}, {1, 72, 0.5}, {1.5, 74, 0.5}, {2, 77, 2}},
        {{0, 76, 1}, {1, 74, 1}, {2, 72, 1.5}, {3.5, 67, 0.5}},
        {{0, 69, 1}, {1, 72, 0.5}, {1.5, 77, 1.5}, {3, 79, 1}},
        {{0, 81, 1.5}, {1.5, 79, 0.5}, {2, 76, 2}},
        {{0, 77, 1}, {1, 74, 1}, {2, 72, 1}, {3, 74, 1}},
        {{0, 70, 1}, {1, 69, 1}, {2, 67, 1}, {3, 64, 0.5}, {3.5, 67, 0.5}},
    };
    std::uint32_t seed = 1000;
    for (int bar = 0; bar < a.bars(); ++bar) {
        const auto& parts = harmony[bar];
        for (std::size_t p = 0; p < parts.size(); ++p) {
            const double from = parts[p].first;
            // A part lasts until the next one starts or the bar ends: in bar 8 gm7 covers beats 0
            // to 2 and c7 covers 2 to 4.
            const double to = p + 1 < parts.size() ? parts[p + 1].first : 4.0;
            const Chord& ch = parts[p].second;
            pad(c, a.at(bar, from), ch, a.seconds(to - from) - 0.3, 0.045);
            // Keys comp on the beat and the "and" of two, an octave above the pad.
            for (const double beat : {0.0, 1.5, 3.0}) {
                // The half-open range gives a hit to exactly one part: in bar 8 beats 0 and 1.5
                // play gm7 and beat 3 plays c7.
                if (beat < from || beat >= to) continue;
                for (const double n : ch.notes)
                    if (n != 0)
                        electricPiano(c, a.humanise(a.at(bar, beat)), n + 12, a.seconds(1.0),
                                      a.velocity(0.06));
            }
            softBass(c, a.at(bar, from), ch.root, a.seconds(std::min(1.5, to - from) - 0.1), 0.34);
            // Only a chord that fills the bar gets the root, fifth and octave pattern, for F 41,
            // 48, 53. After a half-bar gm7 the later notes would land on c7.
            if (to - from >= 4.0) {
                softBass(c, a.at(bar, 1.5), ch.root, a.seconds(0.4), 0.24);
                softBass(c, a.at(bar, 2.0), ch.root + 7, a.seconds(0.9), 0.28);
                softBass(c, a.at(bar, 3.0), ch.root + 12, a.seconds(0.9), 0.22);
            }
        }
        for (const auto& n : tune[bar]) marimba(c, a.humanise(a.at(bar, n.beat)), n.note, a.velocity(0.26));
        for (int eighth = 0; eighth < 8; ++eighth)
            shaker(c, a.humanise(a.at(bar, eighth * 0.5)), eighth % 2 ? 0.07 : 0.04, ++seed);
        kick(c, a.at(bar, 0), 0.32);
        kick(c, a.at(bar, 2.5), 0.2);
        block(c, a.humanise(a.at(bar, 1)), 0.05);
        block(c, a.humanise(a.at(bar, 3)), 0.05);
    }
    return a.finish(0.75, 0.3, 0.16, 0.6, 0.2);
}

// InGame: a bouncy 120 BPM loop in C major, twelve bars (a tune, its answer, a bridge).
Clip inGame() {
    Arranger a(120, 12);
    Clip& c = a.clip();
    // These are triads, with 0 in the fourth slot. The arpeggio reads notes without checking for
    // 0, so its order table must stay within indices 0 to 2.
    const Chord cMaj{{60, 64, 67, 0}, 36}, gMaj{{59, 62, 67, 0}, 43}, aMin{{60, 64, 69, 0}, 45},
        fMaj{{60, 65, 69, 0}, 41}, dMin{{62, 65, 69, 0}, 38}, eMin{{59, 64, 67, 0}, 40};
    const Chord progression[] = {cMaj, gMaj, aMin, fMaj, cMaj, gMaj, aMin, fMaj, dMin, eMin, fMaj, gMaj};
    const std::vector<Note> tune[] = {
        {{0, 76, .5}, {.5, 79, .5}, {1, 84, 1}, {2, 83, .5}, {2.5, 79, .5}, {3, 76, 1}},
        {{0, 74, .5}, {.5, 79, .5}, {1, 83, 1}, {2, 81, .5}, {2.5, 79, .5}, {3, 74, 1}},
        {{0, 72, .5}, {.5, 76, .5}, {1, 81, 1}, {2, 79, .5}, {2.5, 76, .5}, {3, 72, .5}, {3.5, 74, .5}},
        {{0, 77, 1}, {1, 76, .5}, {1.5, 74, .5}, {2, 72, 1.5}},
        {{0, 76, .5}, {.5, 79, .5}, {1, 84, .5}, {1.5, 86, .5}, {2, 88, 1}, {3, 84, 1}},
        {{0, 86, .5}, {.5, 83, .5}, {1, 79, 1}, {2, 81, .5}, {2.5, 83, .5}, {3, 86, 1}},
        {{0, 84, 1}, {1, 81, .5}, {1.5, 79, .5}, {2, 76, 1}, {3, 79, 1}},
        {{0, 77, .5}, {.5, 76, .5}, {1, 74, .5}, {1.5, 72, .5}, {2, 74, 2}},
        {{0, 74, 1.5}, {1.5, 77, .5}, {2, 81, 1}, {3, 77, 1}},
        {{0, 76, 1.5}, {1.5, 79, .5}, {2, 83, 1}, {3, 79, 1}},
        {{0, 77, .5}, {.5, 81, .5}, {1, 84, 1}, {2, 81, .5}, {2.5, 84, .5}, {3, 86, 1}},
        {{0, 86, 1}, {1, 83, 1}, {2, 79, .5}, {2.5, 81, .5}, {3, 83, .5}, {3.5, 79, .5}},
    };
    // Plucks, claps and hats share this counter, using 34 seeds a bar, so no two hits repeat the
    // same noise.
    std::uint32_t seed = 2000;
    for (int bar = 0; bar < a.bars(); ++bar) {
        const Chord& ch = progression[bar];
        // Octave-bouncing eighths in the bass.
        for (int eighth = 0; eighth < 8; ++eighth)
            punchyBass(c, a.at(bar, eighth * 0.5), ch.root + (eighth % 2 ? 12 : 0), a.seconds(0.35),
                       eighth % 2 ? 0.16 : 0.2);
        // A plucked arpeggio on sixteenths, up and down the chord.
        const int order[] = {0, 1, 2, 1};
        // Four steps make one up-and-down figure and the second half of the bar moves it up an
        // octave: over cMaj 60, 64, 67, 64 twice, then 72, 76, 79, 76 twice.
        for (int step = 0; step < 16; ++step) {
            const double note = ch.notes[static_cast<std::size_t>(order[step % 4])] + (step >= 8 ? 12 : 0);
            addPluck(c, a.at(bar, step * 0.25),
                     {.freq = midiToHz(note),
                      .decay = 0.35,
                      .brightness = 0.6,
                      .gain = a.velocity(0.1),
                      .seed = ++seed});
        }
        for (const auto& n : tune[bar]) lead(c, a.at(bar, n.beat), n.note, a.seconds(n.length) * 0.85, 0.11);
        for (int beat = 0; beat < 4; ++beat) kick(c, a.at(bar, beat), 0.5);
        clap(c, a.at(bar, 1), 0.3, ++seed);
        clap(c, a.at(bar, 3), 0.3, ++seed);
        for (int sixteenth = 0; sixteenth < 16; ++sixteenth) {
            const bool offbeat = sixteenth % 4 == 2;
            // True once every two bars, on the last offbeat of bars 2, 4 and so on, where the
            // longer hat leads into the next bar.
            const bool open = offbeat && sixteenth == 14 && bar % 2 == 1;
            hat(c, a.at(bar, sixteenth * 0.25), offbeat ? 0.12 : 0.045, open ? 0.12 : 0.02, ++seed);
        }
    }
    // The echo is 0.375 s at this tempo. The room is smaller and drier than in bgMenu, which keeps
    // the busier pattern clear.
    return a.finish(0.75, 0.25, 0.14, 0.45, 0.12);
}

}  // namespace

// main looks clips up by exact name, so these strings must match the game's music keys. The list
// is built on the first call and the reference stays valid until exit.
const std::vector<Recipe>& musicRecipes() {
    static const std::vector<Recipe> recipes = {{"BGMenu", bgMenu}, {"InGame", inGame}};
    return recipes;
}

}  // namespace soundgen
