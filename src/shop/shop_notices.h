#pragma once

namespace dd {

// What the shop tells the match controller, which sits above it.

// The shop closed on tutorial step nine, whose next hint asks for the daily reward: the match checks
// the daily calendar now.
struct DailyCheckWanted {};

}  // namespace dd
