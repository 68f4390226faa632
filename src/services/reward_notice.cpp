/*
 * Maps the reason a rewarded video paid nothing to the player's text, with the no-video line as
 * the fallback, and separately publishes the bare reason as a notice.
 */
#include "services/reward_notice.h"

#include "platform/core/notices.h"
#include "platform/core/world.h"

namespace dd {

std::string_view missedVideoText(RewardVideoMissed::Why why) {
    switch (why) {
        case RewardVideoMissed::Why::ClosedEarly:
            return "Video closed early: no reward.";
        case RewardVideoMissed::Why::NoneReady:
            break;
    }
    return "No video ready. Try again later.";
}

void tellRewardVideoMissed(World& world, RewardVideoMissed::Why why) {
    world.system<Notices>().publish(RewardVideoMissed{why});
}

}  // namespace dd
