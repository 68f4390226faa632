#pragma once

#include <string_view>

#include "platform/core/object_id.h"

namespace dd {

class World;

// A rewarded video that paid nothing, told to the interface above so the player is not left
// wondering: the picked network had no video, or the player closed it before the end.
struct RewardVideoMissed {
    enum class Why { NoneReady, ClosedEarly };
    Why why = Why::NoneReady;
    ObjectId screen{};  // the screen that asked for the video, if it said
};

// What the player reads for it.
std::string_view missedVideoText(RewardVideoMissed::Why why);

// Publishes the notice on the world's notices, for the screen that asked for the video.
void tellRewardVideoMissed(World& world, RewardVideoMissed::Why why);

}  // namespace dd
