/*
 * Checks the easing curves through ease(type, t), which maps progress from 0 to 1 onto a curve
 * value. Curves are reached either by their enum name or by a stored number turned into an
 * EaseType, and the tests tie the two together. Some tests sweep all stored numbers for shared
 * rules such as end points and clamping, others compare single values, the symmetry within a
 * family, or how far a curve overshoots. Nothing is shared between the tests, so their order does
 * not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/ease.h"

namespace dd {
namespace {

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneButPunchReturnsToZero) {
    for (int n = 0; n < kEaseTypeCount; ++n) {
        // The result is optional and is dereferenced unchecked, which holds because n stays within
        // 0 to kEaseTypeCount - 1.
        const EaseType type = *easeTypeFromStored(n);
        SCOPED_TRACE(std::string(easeName(type)));
        EXPECT_NEAR(ease(type, 0), 0, 1e-6);
        EXPECT_NEAR(ease(type, 1), type == EaseType::punch ? 0 : 1, 1e-6);
    }
}

TEST(Ease, StoredNumbersNameTheCurves) {
    const struct {
        int stored;
        const char* name;
    } cases[] = {{0, "easeInQuad"},     {11, "easeInOutQuint"},   {17, "easeInOutExpo"},
                 {21, "linear"},        {22, "spring"},           {24, "easeOutBounce"},
                 {28, "easeInOutBack"}, {31, "easeInOutElastic"}, {32, "punch"}};
    for (const auto& c : cases) EXPECT_EQ(easeName(*easeTypeFromStored(c.stored)), c.name) << c.stored;
    // The nearest numbers outside the range: 0 and 32 are valid, -1 and 33 give no curve.
    EXPECT_FALSE(easeTypeFromStored(-1));
    EXPECT_FALSE(easeTypeFromStored(33));
}

TEST(Ease, MidValuesFollowTheEquations) {
    const float pi = 3.14159265f;
    // Expected values are worked out from the closed forms, not copied from ease(). For example
    // easeInOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, and easeOutBounce at 0.5 is 7.5625 * (0.5 -
    // 1.5 / 2.75)^2 + 0.75 = 0.765625.
    const struct {
        EaseType type;
        float t, expected;
    } cases[] = {
        {EaseType::easeInQuad, 0.5f, 0.25f},
        {EaseType::easeOutQuad, 0.5f, 0.75f},
        {EaseType::easeInOutQuad, 0.25f, 0.125f},
        {EaseType::easeInOutQuad, 0.75f, 0.875f},
        {EaseType::easeInCubic, 0.5f, 0.125f},
        {EaseType::easeOutCubic, 0.5f, 0.875f},
        {EaseType::easeInOutCubic, 0.25f, 0.0625f},
        {EaseType::easeInQuart, 0.5f, 0.0625f},
        {EaseType::easeOutQuart, 0.5f, 0.9375f},
        {EaseType::easeInOutQuart, 0.75f, 1 - 8 * std::pow(0.25f, 4)},
        {EaseType::easeInQuint, 0.5f, 0.03125f},
        {EaseType::easeOutQuint, 0.5f, 0.96875f},
        {EaseType::easeInOutQuint, 0.25f, 16 * std::pow(0.25f, 5)},
        {EaseType::easeInSine, 0.5f, 1 - std::cos(pi / 4)},
        {EaseType::easeOutSine, 0.5f, std::sin(pi / 4)},
        {EaseType::easeInOutSine, 0.5f, 0.5f},
        {EaseType::easeInExpo, 0.5f, 0.03125f},
        {EaseType::easeOutExpo, 0.5f, 0.96875f},
        {EaseType::easeInOutExpo, 0.25f, std::exp2(-5.0f) / 2},
        {EaseType::easeInCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {EaseType::easeOutCirc, 0.5f, std::sqrt(0.75f)},
        {EaseType::easeInOutCirc, 0.25f, (1 - std::sqrt(0.75f)) / 2},
        {EaseType::linear, 0.3f, 0.3f},
        {EaseType::easeOutBounce, 0.5f, 0.765625f},
        {EaseType::easeOutBounce, 1 / 2.75f, 1},  // the first landing
        {EaseType::easeInBounce, 0.5f, 1 - 0.765625f},
        {EaseType::easeInOutBounce, 0.25f, (1 - 0.765625f) / 2},
        {EaseType::easeInBack, 0.5f, 2.70158f * 0.125f - 1.70158f * 0.25f},
        {EaseType::easeOutBack, 0.5f, 1 - (2.70158f * 0.125f - 1.70158f * 0.25f)},
        {EaseType::easeInOutBack, 0.5f, 0.5f},
        {EaseType::easeOutElastic, 0.5f, 1 + std::exp2(-5.0f) * 0.5f},
        {EaseType::easeInElastic, 0.5f, -std::exp2(-5.0f) * 0.5f},
        {EaseType::easeInOutElastic, 0.5f, 0.5f},
    };
    // Compared with a tolerance, as powers, sines and roots in float do not come out exact.
    for (const auto& c : cases)
        EXPECT_NEAR(ease(c.type, c.t), c.expected, 1e-5) << easeName(c.type) << " at " << c.t;
}

TEST(Ease, OutCurvesMirrorInCurvesAndInOutCurvesAreSymmetric) {
    // Each family is stored as in, out, in-out: out(t) = 1 - in(1 - t), inOut(t) = 1 - inOut(1 - t).
    for (int in : {0, 3, 6, 9, 12, 15, 18, 23, 26, 29}) {
        // The list holds the first number of each family: 23 gives bounce in, 24 out, 25 in-out.
        // Left out are 21, 22 and 32, as linear, spring and punch have no such family.
        const auto easeIn = *easeTypeFromStored(in);
        const auto easeOut = *easeTypeFromStored(in + 1);
        const auto easeInOut = *easeTypeFromStored(in + 2);
        for (float t : {0.1f, 0.35f, 0.6f, 0.9f}) {
            // For the quadratic family at t = 0.1, out gives 1 - 0.9^2 = 0.19 and the mirrored in
            // curve gives 1 - 0.81, the same.
            EXPECT_NEAR(ease(easeOut, t), 1 - ease(easeIn, 1 - t), 1e-5) << easeName(easeIn) << " at " << t;
            EXPECT_NEAR(ease(easeInOut, t), 1 - ease(easeInOut, 1 - t), 1e-5)
                << easeName(easeInOut) << " at " << t;
        }
    }
}

TEST(Ease, OvershootingCurvesLeaveTheRangeOnTheWay) {
    // Each extreme starts at a value the first samples can only match or improve on; elasticMin
    // starts at 1 because that curve begins at 0 and drops below it.
    float backMax = 0, springMax = 0, elasticMin = 1, punchMax = 0, punchMin = 0;
    for (int i = 0; i <= 1000; ++i) {
        // Divided afresh for each sample instead of adding up a step, so rounding does not build
        // up and the last t is exactly 1.
        const float t = i / 1000.0f;
        backMax = std::max(backMax, ease(EaseType::easeOutBack, t));
        springMax = std::max(springMax, ease(EaseType::spring, t));
        elasticMin = std::min(elasticMin, ease(EaseType::easeInElastic, t));
        punchMax = std::max(punchMax, ease(EaseType::punch, t));
        punchMin = std::min(punchMin, ease(EaseType::punch, t));
    }
    EXPECT_NEAR(backMax, 1.1f, 0.01f);  // the usual ten per cent
    EXPECT_GT(springMax, 1.05f);
    EXPECT_LT(elasticMin, -0.05f);
    EXPECT_NEAR(punchMax, 1, 0.01f);  // the first swing is the whole amount
    EXPECT_LT(punchMin, -0.1f);       // and it swings back past the rest point
    // The spring has settled by the end, the punch has died down.
    EXPECT_NEAR(ease(EaseType::spring, 0.9f), 1, 0.01f);
    EXPECT_NEAR(ease(EaseType::punch, 0.9f), 0, 0.02f);
}

TEST(Ease, InputOutsideTheRunIsClamped) {
    for (int n = 0; n < kEaseTypeCount; ++n) {
        const EaseType type = *easeTypeFromStored(n);
        // Exact equality is meant here: outside input has to give the very result of the nearer
        // end, not something close to it.
        EXPECT_EQ(ease(type, -0.5f), ease(type, 0)) << easeName(type);
        EXPECT_EQ(ease(type, 1.5f), ease(type, 1)) << easeName(type);
        // NaN counts as the start. It compares false with everything, so a clamp made of plain
        // comparisons could let it through into the result.
        EXPECT_EQ(ease(type, std::nanf("")), ease(type, 0)) << easeName(type);
    }
}

}  // namespace
}  // namespace dd
