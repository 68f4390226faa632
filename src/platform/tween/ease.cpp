#include "platform/tween/ease.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dd {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Overshoot of the back curves (about 10 % for ease-out-back); in-out uses a deeper dip.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
// Period of the elastic wobble as a fraction of the run; in-out stretches it by half.
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticPeriodInOut = kElasticPeriod * 1.5f;

float pow2(float t) {
    return t * t;
}

float outBounce(float t) {
    // Four parabolic hops of falling height; 7.5625 = 2.75^2 makes the first one reach 1 at 1/2.75.
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) return k * pow2(t - 1.5f / d) + 0.75f;
    if (t < 2.5f / d) return k * pow2(t - 2.25f / d) + 0.9375f;
    return k * pow2(t - 2.625f / d) + 0.984375f;
}

// Sine wobble under an exponential envelope; s shifts the phase so the wave crosses zero at t = 1.
float elasticWave(float t, float period) {
    const float s = period / 4;
    return std::sin((t - s) * 2 * kPi / period);
}

float circ(float x) {
    return std::sqrt(std::max(0.0f, 1 - x * x));
}

// A damped spring released at 0 that settles on 1: it overshoots by about a fifth, swings back
// and has come to rest at the end. The (1 - t) factor pins the last value to exactly 1.
float springCurve(float t) {
    return 1 - (1 - t) * std::exp(-5 * t) * std::cos(3.5f * kPi * t);
}

// A kick that swings back and forth three times with falling height and ends at rest. The factor
// makes the first swing reach 1, so the amount of a punch is its largest offset.
float punchCurve(float t) {
    constexpr float kFirstSwing = 1.3685f;
    return kFirstSwing * std::sin(6 * kPi * t) * std::exp(-3 * t) * (1 - t);
}

// The exponential and elastic curves only approach their ends (2^-10), so the ends are set exactly.
float inOutExpo(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5f ? std::exp2(20 * t - 10) / 2 : 1 - std::exp2(10 - 20 * t) / 2;
}

float inOutBack(float t, float u) {
    const float a = 2 * t, b = 2 * u;
    return t < 0.5f ? a * a * ((kBackInOut + 1) * a - kBackInOut) / 2
                    : 1 - b * b * ((kBackInOut + 1) * b - kBackInOut) / 2;
}

float inElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return -std::exp2(10 * (t - 1)) * elasticWave(t - 1, kElasticPeriod);
}

float outElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return 1 + std::exp2(-10 * t) * elasticWave(t, kElasticPeriod);
}

float inOutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float x = 2 * t - 1;
    return x < 0 ? -std::exp2(10 * x) * elasticWave(x, kElasticPeriodInOut) / 2
                 : 1 + std::exp2(-10 * x) * elasticWave(x, kElasticPeriodInOut) / 2;
}

constexpr std::array<std::string_view, kEaseTypeCount> kNames = {
    "easeInQuad",     "easeOutQuad",      "easeInOutQuad",  "easeInCubic", "easeOutCubic",  "easeInOutCubic",
    "easeInQuart",    "easeOutQuart",     "easeInOutQuart", "easeInQuint", "easeOutQuint",  "easeInOutQuint",
    "easeInSine",     "easeOutSine",      "easeInOutSine",  "easeInExpo",  "easeOutExpo",   "easeInOutExpo",
    "easeInCirc",     "easeOutCirc",      "easeInOutCirc",  "linear",      "spring",        "easeInBounce",
    "easeOutBounce",  "easeInOutBounce",  "easeInBack",     "easeOutBack", "easeInOutBack", "easeInElastic",
    "easeOutElastic", "easeInOutElastic", "punch",
};

}  // namespace

float ease(EaseType type, float t) {
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    const float u = 1 - t;  // time left, for the "out" halves
    switch (type) {
        case EaseType::easeInQuad:
            return t * t;
        case EaseType::easeOutQuad:
            return 1 - u * u;
        case EaseType::easeInOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
        case EaseType::easeInCubic:
            return t * t * t;
        case EaseType::easeOutCubic:
            return 1 - u * u * u;
        case EaseType::easeInOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
        case EaseType::easeInQuart:
            return pow2(t * t);
        case EaseType::easeOutQuart:
            return 1 - pow2(u * u);
        case EaseType::easeInOutQuart:
            return t < 0.5f ? 8 * pow2(t * t) : 1 - 8 * pow2(u * u);
        case EaseType::easeInQuint:
            return pow2(t * t) * t;
        case EaseType::easeOutQuint:
            return 1 - pow2(u * u) * u;
        case EaseType::easeInOutQuint:
            return t < 0.5f ? 16 * pow2(t * t) * t : 1 - 16 * pow2(u * u) * u;
        case EaseType::easeInSine:
            return 1 - std::cos(t * kPi / 2);
        case EaseType::easeOutSine:
            return std::sin(t * kPi / 2);
        case EaseType::easeInOutSine:
            return (1 - std::cos(t * kPi)) / 2;
        // Exact ends, as in inOutExpo.
        case EaseType::easeInExpo:
            return t <= 0 ? 0.0f : std::exp2(10 * t - 10);
        case EaseType::easeOutExpo:
            return t >= 1 ? 1.0f : 1 - std::exp2(-10 * t);
        case EaseType::easeInOutExpo:
            return inOutExpo(t);
        case EaseType::easeInCirc:
            return 1 - circ(t);
        case EaseType::easeOutCirc:
            return circ(u);
        case EaseType::easeInOutCirc:
            return t < 0.5f ? (1 - circ(2 * t)) / 2 : (1 + circ(2 * u)) / 2;
        case EaseType::linear:
            return t;
        case EaseType::spring:
            return springCurve(t);
        case EaseType::easeInBounce:
            return 1 - outBounce(u);
        case EaseType::easeOutBounce:
            return outBounce(t);
        case EaseType::easeInOutBounce:
            return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
        case EaseType::easeInBack:
            return t * t * ((kBack + 1) * t - kBack);
        case EaseType::easeOutBack:
            return 1 - u * u * ((kBack + 1) * u - kBack);
        case EaseType::easeInOutBack:
            return inOutBack(t, u);
        case EaseType::easeInElastic:
            return inElastic(t);
        case EaseType::easeOutElastic:
            return outElastic(t);
        case EaseType::easeInOutElastic:
            return inOutElastic(t);
        case EaseType::punch:
            return punchCurve(t);
    }
    return t;
}

std::optional<EaseType> easeTypeFromStored(int stored) {
    if (stored < 0 || stored >= kEaseTypeCount) return std::nullopt;
    return static_cast<EaseType>(stored);
}

std::string_view easeName(EaseType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < kNames.size() ? kNames[i] : std::string_view("unknown");
}

}  // namespace dd
