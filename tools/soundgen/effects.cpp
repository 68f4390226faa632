// The one-shot sound effects. Each is short and bright so it reads clearly over the music; clips the
// game fires in quick succession (RollingDot every 0.08 s, Coin every frame of a count-up) are kept
// short enough not to pile up.

#include <algorithm>
#include <utility>

#include "recipes.h"

namespace soundgen {

namespace {

constexpr int kRate = 44100;
constexpr double kPeakDb = -3.0;

Clip finished(Clip clip) {
    finishEffect(clip, kPeakDb);
    return clip;
}

// A glassy FM chime: the bright attack of the modulator fades into a pure tone. High notes get a
// lighter index so their sidebands stay below Nyquist.
void chime(Clip& c, double at, double note, double gain, double decay, double ratio = 4.0) {
    const double freq = midiToHz(note);
    addTone(c, at,
            {.freq = freq,
             .gain = gain,
             .env = {.attack = 0.002, .decay = decay},
             .fmRatio = ratio,
             .fmIndex = 2.2 * std::min(1.0, 1200.0 / freq),
             .fmDecay = decay * 0.3});
}

// The low body of something landing.
void thump(Clip& c, double at, double from, double to, double gain, double decay) {
    addTone(c, at,
            {.freq = from,
             .freqEnd = to,
             .glide = decay * 0.4,
             .gain = gain,
             .env = {.attack = 0.002, .decay = decay}});
}

Clip arrowShoot() {
    Clip c(kRate, 0.8);
    // Bowstring twang under an airy whoosh that rises as the arrow leaves.
    addPluck(c, 0.0, {.freq = 98.0, .decay = 0.35, .brightness = 0.55, .gain = 0.7, .seed = 11});
    addTone(c, 0.0,
            {.freq = 290,
             .freqEnd = 185,
             .glide = 0.04,
             .wave = Wave::Triangle,
             .gain = 0.35,
             .env = {.attack = 0.001, .decay = 0.09},
             .vibratoHz = 28,
             .vibratoCents = 40});
    addNoise(c, 0.01,
             {.env = {.attack = 0.05, .decay = 0.07},
              .gain = 0.55,
              .mode = FilterMode::Band,
              .cutoff = 900,
              .cutoffEnd = 3800,
              .sweep = 0.08,
              .q = 2.5,
              .seed = 12});
    addTone(
        c, 0.02,
        {.freq = 2200, .freqEnd = 700, .glide = 0.05, .gain = 0.08, .env = {.attack = 0.01, .decay = 0.04}});
    lowpass(c, 9000);
    return finished(std::move(c));
}

Clip boomSmall() {
    Clip c(kRate, 1.4);
    thump(c, 0.0, 120, 38, 0.9, 0.14);
    addNoise(c, 0.0,
             {.env = {.attack = 0.003, .decay = 0.12},
              .gain = 0.8,
              .mode = FilterMode::Low,
              .cutoff = 1400,
              .cutoffEnd = 160,
              .sweep = 0.07,
              .q = 0.8,
              .seed = 21});
    // A little grit and room keep it a soft puff rather than a bare sine.
    saturate(c, 1.4);
    reverb(c, 0.35, 0.5, 0.18);
    lowpass(c, 5000);
    return finished(std::move(c));
}

Clip button() {
    Clip c(kRate, 0.3);
    addTone(c, 0.0,
            {.freq = midiToHz(86),
             .freqEnd = midiToHz(88),
             .glide = 0.01,
             .gain = 0.6,
             .env = {.attack = 0.0008, .decay = 0.022}});
    addTone(c, 0.0, {.freq = midiToHz(100), .gain = 0.15, .env = {.attack = 0.0005, .decay = 0.008}});
    addNoise(c, 0.0,
             {.env = {.attack = 0.0005, .decay = 0.002},
              .gain = 0.3,
              .mode = FilterMode::High,
              .cutoff = 4000,
              .seed = 31});
    return finished(std::move(c));
}

Clip coin() {
    Clip c(kRate, 0.5);
    // The classic two-step "bling": a short B, then the E a fourth above ringing off.
    const Tone first{.freq = midiToHz(83),
                     .wave = Wave::Square,
                     .gain = 0.22,
                     .env = {.attack = 0.001, .decay = 0.2, .sustain = 1.0, .gate = 0.05, .release = 0.008},
                     .lowpass = 5000};
    addTone(c, 0.0, first);
    Tone second = first;
    second.freq = midiToHz(88);
    second.env = {.attack = 0.001, .decay = 0.035};
    addTone(c, 0.05, second);
    addTone(c, 0.0,
            {.freq = midiToHz(83),
             .gain = 0.35,
             .env = {.attack = 0.001, .decay = 0.2, .sustain = 1.0, .gate = 0.05, .release = 0.008}});
    addTone(c, 0.05, {.freq = midiToHz(88), .gain = 0.4, .env = {.attack = 0.001, .decay = 0.04}});
    return finished(std::move(c));
}

Clip coinFly() {
    Clip c(kRate, 0.8);
    addNoise(c, 0.0,
             {.env = {.attack = 0.12, .decay = 0.07},
              .gain = 0.45,
              .mode = FilterMode::Band,
              .cutoff = 700,
              .cutoffEnd = 6500,
              .sweep = 0.15,
              .q = 1.2,
              .seed = 41});
    // Glints riding on the whoosh.
    const double notes[] = {96, 100, 103, 108, 103};
    for (int i = 0; i < 5; ++i) chime(c, 0.05 + 0.035 * i, notes[i], 0.25, 0.04, 2.0);
    return finished(std::move(c));
}

Clip collect() {
    Clip c(kRate, 1.6);
    const double notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) chime(c, 0.065 * i, notes[i], 0.35, i == 3 ? 0.22 : 0.09);
    addTone(c, 0.195, {.freq = midiToHz(103), .gain = 0.08, .env = {.attack = 0.002, .decay = 0.15}});
    echo(c, 0.11, 0.3, 0.25);
    reverb(c, 0.45, 0.4, 0.12);
    return finished(std::move(c));
}

Clip enemyDead() {
    Clip c(kRate, 1.3);
    // Three bouncy steps down, then the body lands: a knock-out, not a groan.
    const double notes[] = {79, 76, 72};
    for (int i = 0; i < 3; ++i) {
        const double f = midiToHz(notes[i]);
        addTone(c, 0.09 * i,
                {.freq = f,
                 .freqEnd = f * 0.93,
                 .glide = 0.06,
                 .wave = Wave::Triangle,
                 .gain = 0.45,
                 .env = {.attack = 0.002, .decay = 0.05, .sustain = 0.6, .gate = 0.07, .release = 0.03},
                 .lowpass = 6000});
    }
    addNoise(c, 0.28,
             {.env = {.attack = 0.004, .decay = 0.06},
              .gain = 0.45,
              .mode = FilterMode::Low,
              .cutoff = 1800,
              .cutoffEnd = 250,
              .sweep = 0.05,
              .q = 0.7,
              .seed = 61});
    thump(c, 0.28, 130, 50, 0.7, 0.1);
    reverb(c, 0.3, 0.5, 0.1);
    return finished(std::move(c));
}

Clip headShot() {
    Clip c(kRate, 1.0);
    // A quick upward zap, then a bright ping.
    addTone(c, 0.0,
            {.freq = 300,
             .freqEnd = 2600,
             .glide = 0.025,
             .wave = Wave::Saw,
             .gain = 0.22,
             .env = {.attack = 0.002, .decay = 0.035},
             .lowpass = 7000});
    chime(c, 0.045, 93, 0.4, 0.14, 2.0);
    chime(c, 0.045, 100, 0.18, 0.09, 3.0);
    echo(c, 0.09, 0.25, 0.3);
    return finished(std::move(c));
}

Clip heroDead() {
    Clip c(kRate, 1.6);
    // A soft slide down with a wobble, and a thud as the archer lands.
    const Tone slide{.freq = midiToHz(81),
                     .freqEnd = midiToHz(57),
                     .glide = 0.22,
                     .wave = Wave::Triangle,
                     .gain = 0.4,
                     .env = {.attack = 0.01, .decay = 0.4, .sustain = 0.7, .gate = 0.5, .release = 0.1},
                     .vibratoHz = 6.0,
                     .vibratoCents = 30,
                     .lowpass = 3000};
    addTone(c, 0.0, slide);
    Tone under = slide;
    under.freq /= 2;
    under.freqEnd /= 2;
    under.wave = Wave::Sine;
    under.gain = 0.25;
    addTone(c, 0.0, under);
    thump(c, 0.55, 140, 45, 0.7, 0.12);
    addNoise(c, 0.55,
             {.env = {.attack = 0.003, .decay = 0.05},
              .gain = 0.35,
              .mode = FilterMode::Low,
              .cutoff = 1500,
              .cutoffEnd = 200,
              .sweep = 0.05,
              .seed = 81});
    reverb(c, 0.35, 0.5, 0.1);
    return finished(std::move(c));
}

Clip hit() {
    Clip c(kRate, 0.5);
    thump(c, 0.0, 160, 55, 0.9, 0.07);
    addTone(c, 0.0,
            {.freq = 320,
             .freqEnd = 110,
             .glide = 0.015,
             .wave = Wave::Triangle,
             .gain = 0.25,
             .env = {.attack = 0.001, .decay = 0.02}});
    addNoise(c, 0.0,
             {.env = {.attack = 0.001, .decay = 0.018},
              .gain = 0.6,
              .mode = FilterMode::Low,
              .cutoff = 2500,
              .cutoffEnd = 300,
              .sweep = 0.02,
              .q = 0.9,
              .seed = 91});
    saturate(c, 1.6);
    return finished(std::move(c));
}

Clip receive() {
    Clip c(kRate, 2.5);
    // A sparkling run up two octaves over a soft shimmer.
    const double notes[] = {84, 88, 91, 95, 96, 100, 103, 107};
    for (int i = 0; i < 8; ++i) chime(c, 0.035 * i, notes[i], 0.22, 0.12, 3.0);
    // It settles on a warm chord rather than a piercing top note.
    for (const double note : {84.0, 88.0, 91.0}) chime(c, 0.28, note, 0.13, 0.22, 2.0);
    addTone(c, 0.0,
            {.freq = midiToHz(72),
             .wave = Wave::Triangle,
             .gain = 0.12,
             .env = {.attack = 0.08, .decay = 0.3, .sustain = 0.5, .gate = 0.35, .release = 0.2},
             .detuneCents = 9});
    addNoise(c, 0.0,
             {.env = {.attack = 0.15, .decay = 0.15},
              .gain = 0.07,
              .mode = FilterMode::High,
              .cutoff = 7000,
              .seed = 101});
    reverb(c, 0.6, 0.35, 0.25);
    return finished(std::move(c));
}

Clip rollingClaim() {
    Clip c(kRate, 0.6);
    // Each dot claimed on a stroke: a bright pluck with a glint on top.
    addPluck(c, 0.0, {.freq = midiToHz(81), .decay = 0.25, .brightness = 0.8, .gain = 0.6, .seed = 111});
    addTone(c, 0.0, {.freq = midiToHz(93), .gain = 0.25, .env = {.attack = 0.002, .decay = 0.05}});
    chime(c, 0.02, 100, 0.1, 0.03, 2.0);
    return finished(std::move(c));
}

Clip rollingDot() {
    Clip c(kRate, 0.2);
    // A wood-block tick: the roll fires one every 0.08 s, so it must be over well before the next.
    addTone(c, 0.0, {.freq = 2200, .gain = 0.45, .env = {.attack = 0.0005, .decay = 0.005}});
    addTone(c, 0.0, {.freq = 1180, .gain = 0.35, .env = {.attack = 0.0005, .decay = 0.007}});
    addNoise(c, 0.0,
             {.env = {.attack = 0.0003, .decay = 0.002},
              .gain = 0.35,
              .mode = FilterMode::High,
              .cutoff = 5000,
              .seed = 121});
    return finished(std::move(c));
}

// A bright brass-like note: detuned saws with the filter opening on the attack.
void horn(Clip& c, double at, double note, double hold, double gain) {
    addTone(c, at,
            {.freq = midiToHz(note),
             .wave = Wave::Saw,
             .gain = gain,
             .env = {.attack = 0.015, .decay = 0.2, .sustain = 0.7, .gate = hold, .release = 0.12},
             .vibratoHz = 5.0,
             .vibratoCents = hold > 0.3 ? 8.0 : 0.0,
             .detuneCents = 7,
             .lowpass = 4200,
             .lowpassEnd = 1600,
             .lowpassTime = 0.12,
             .resonance = 0.9});
}

Clip win() {
    Clip c(kRate, 3.0);
    // "Ta-da-da-daaa": a pickup run into a held major chord, with sparkles as it rings.
    horn(c, 0.0, 67, 0.09, 0.22);
    horn(c, 0.12, 72, 0.09, 0.22);
    horn(c, 0.24, 76, 0.09, 0.22);
    for (const double note : {72.0, 76.0, 79.0, 84.0}) horn(c, 0.38, note, 0.75, 0.14);
    thump(c, 0.38, 110, 65, 0.4, 0.2);
    const double sparkle[] = {91, 96, 100, 103};
    for (int i = 0; i < 4; ++i) chime(c, 0.45 + 0.07 * i, sparkle[i], 0.12, 0.2, 3.0);
    reverb(c, 0.6, 0.4, 0.22);
    return finished(std::move(c));
}

Clip lost() {
    Clip c(kRate, 3.5);
    // A gentle phrase stepping down to the minor home note, over a quiet pad.
    struct Step {
        double at, note, hold;
    };
    const Step steps[] = {
        {0.0, 76, 0.18}, {0.22, 74, 0.18}, {0.44, 72, 0.18}, {0.66, 71, 0.2}, {0.9, 69, 0.6}};
    for (const auto& s : steps) {
        addTone(c, s.at,
                {.freq = midiToHz(s.note),
                 .gain = 0.35,
                 .env = {.attack = 0.006, .decay = 0.35, .sustain = 0.3, .gate = s.hold, .release = 0.12},
                 .fmRatio = 1.0,
                 .fmIndex = 1.3,
                 .fmDecay = 0.25});
    }
    for (const double note : {57.0, 60.0, 64.0})
        addTone(c, 0.6,
                {.freq = midiToHz(note),
                 .wave = Wave::Triangle,
                 .gain = 0.08,
                 .env = {.attack = 0.35, .decay = 0.5, .sustain = 0.8, .gate = 0.85, .release = 0.18},
                 .detuneCents = 6,
                 .lowpass = 1800});
    reverb(c, 0.55, 0.45, 0.2);
    return finished(std::move(c));
}

}  // namespace

const std::vector<Recipe>& effectRecipes() {
    static const std::vector<Recipe> recipes = {
        {"ArrowShoot", arrowShoot},
        {"BoomSmall", boomSmall},
        {"Button", button},
        {"Coin", coin},
        {"CoinFly", coinFly},
        {"Collect", collect},
        {"EnemyDead", enemyDead},
        {"HeadShot", headShot},
        {"HeroDead", heroDead},
        {"Hit", hit},
        {"Receive", receive},
        {"RollingClaim", rollingClaim},
        {"RollingDot", rollingDot},
        {"Win", win},
        {"Lost", lost},
    };
    return recipes;
}

}  // namespace soundgen
