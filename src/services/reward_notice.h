#pragma once

#include <string_view>

namespace dd {

class World;

// A rewarded video that paid nothing, told to the interface above so the player is not left
// wondering: the picked network had no video, or the player closed it before the end.
struct RewardVideoMissed {
    enum class Why { NoneReady, ClosedEarly };
    Why why = Why::NoneReady;
};

// What the player reads for it.
std::string_view missedVideoText(RewardVideoMissed::Why why);

// Publishes the notice on the world's notices.
void tellRewardVideoMissed(World& world, RewardVideoMissed::Why why);

}  // namespace dd
