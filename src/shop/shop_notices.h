#pragma once

namespace dd {

// What the shop tells the match controller, which sits above it.

// A shop screen may finish tutorial step `step`; the match's tutorial gate marks it when it is the
// current step.
struct TutorialGateReached {
    int step = 0;
};

// The shop closed on tutorial step nine, whose next hint asks for the daily reward: the match checks
// the daily calendar now.
struct DailyCheckWanted {};

}  // namespace dd
