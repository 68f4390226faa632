/*
 * Turns a rewarded video that paid nothing into the player's text and a published notice.
 */
#include "services/reward_notice.h"

#include "platform/core/notices.h"
#include "platform/core/world.h"
#include "services/ads_controller.h"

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
    // Holds the latest request's screen; without a controller the id stays empty and the notice
    // still goes out.
    const ObjectId screen = AdsController::instance ? AdsController::instance->askedBy() : ObjectId{};
    world.system<Notices>().publish(RewardVideoMissed{why, screen});
}

}  // namespace dd
