#pragma once

#include <optional>
#include <string_view>

namespace dd {

// Ease curves by the numbers the scenes store. All but spring and punch are the classic easing
// equations of the same names.
enum class EaseType {
    easeInQuad = 0,
    easeOutQuad = 1,
    easeInOutQuad = 2,
    easeInCubic = 3,
    easeOutCubic = 4,
    easeInOutCubic = 5,
    easeInQuart = 6,
    easeOutQuart = 7,
    easeInOutQuart = 8,
    easeInQuint = 9,
    easeOutQuint = 10,
    easeInOutQuint = 11,
    easeInSine = 12,
    easeOutSine = 13,
    easeInOutSine = 14,
    easeInExpo = 15,
    easeOutExpo = 16,
    easeInOutExpo = 17,
    easeInCirc = 18,
    easeOutCirc = 19,
    easeInOutCirc = 20,
    linear = 21,
    spring = 22,
    easeInBounce = 23,
    easeOutBounce = 24,
    easeInOutBounce = 25,
    easeInBack = 26,
    easeOutBack = 27,
    easeInOutBack = 28,
    easeInElastic = 29,
    easeOutElastic = 30,
    easeInOutElastic = 31,
    punch = 32,
};

inline constexpr int kEaseTypeCount = 33;

// Eased progress for t in 0..1 (t outside is clamped). Every curve runs from 0 at t = 0 to 1 at
// t = 1, except punch, which is 0 at both ends: it is an offset factor for a decaying swing. The
// result itself is not clamped: back, elastic, spring and punch leave 0..1 on the way.
float ease(EaseType type, float t);

// The curve a scene stored as a number; nullopt for a number that names none.
std::optional<EaseType> easeTypeFromStored(int stored);
// The curve's name as written above, for logs and tools.
std::string_view easeName(EaseType type);

}  // namespace dd
