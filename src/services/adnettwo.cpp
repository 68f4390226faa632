/*
 * Runs network 2's ads: a timer started on the first enable calls init, which registers this
 * component as listener, and each video's outcome comes back through onAdFinished. ShowRewardedAd
 * and onAdFinished share oneCoin and eventDone, which together hold the one reward that is
 * waiting.
 */
#include "services/adnettwo.h"

#include <exception>

#include "platform/ads/ad_network.h"
#include "platform/ads/ad_settings.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "services/reward_notice.h"

namespace dd {

adnettwo* adnettwo::instance = nullptr;

void adnettwo::awake() {
    claimInstance(instance, this);
}

void adnettwo::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    invoke("init", 1.0, [this] { init(); });
}

void adnettwo::onDestroy() {
    // The network holds a plain pointer to this component, so it must be taken back before the
    // component dies.
    if (listeningTo_) listeningTo_->removeListener(this);
    listeningTo_ = nullptr;
    releaseInstance(instance, this);
}

void adnettwo::init() {
    AdNetworkTwo& network = AdNetworks::two(world());
    // If the world now gives another network object, the old one must stop reporting here, since
    // onDestroy only unregisters from the latest.
    if (listeningTo_ && listeningTo_ != &network) listeningTo_->removeListener(this);
    network.addListener(this);
    listeningTo_ = &network;
    const std::string gameId = AdNetworkSettings::read(world(), "adNetworkTwo", "gameId").registration;
    if (gameId.empty()) log::warn("network 2 has no game id in the settings");
    network.initialize(gameId);
}

void adnettwo::ShowAd() {
    AdNetworkTwo& network = AdNetworks::two(world());
    if (network.isReady()) network.show();
}

bool adnettwo::ShowRewardedAd(std::function<void()> e) {
    AdNetworkTwo& network = AdNetworks::two(world());
    const std::string placement(AdNetworkTwo::kRewardedPlacement);
    // Returning before the fields are touched keeps a reward still pending from an earlier video.
    if (!network.isReady(placement)) return false;
    // Both fields are set before show, so the result finds them even if it arrives during that
    // call. A reward left by a skipped or failed video is replaced here.
    eventDone = std::move(e);
    oneCoin = true;
    network.show(placement);
    return true;
}

void adnettwo::onAdFinished(const std::string& placement, AdShowResult result) {
    switch (result) {
        case AdShowResult::Failed:
            log::warn("The ad did not finish due to an error.");
            log::info("adnettwo: network 2 video failed");
            // The reward stays pending after a failure as well; only the notice differs from a
            // skip.
            if (oneCoin && placement == AdNetworkTwo::kRewardedPlacement)
                tellRewardVideoMissed(world(), RewardVideoMissed::Why::NoneReady);
            return;
        case AdShowResult::Skipped:
            // The pending reward stays; the player hears why nothing came.
            if (oneCoin && placement == AdNetworkTwo::kRewardedPlacement)
                tellRewardVideoMissed(world(), RewardVideoMissed::Why::ClosedEarly);
            return;
        case AdShowResult::Finished:
            break;
    }
    if (!oneCoin || placement != AdNetworkTwo::kRewardedPlacement) return;
    // Cleared before the reward runs, because the reward may call ShowRewardedAd, which fills both
    // fields again; clearing afterwards would wipe out that new reward.
    oneCoin = false;
    std::function<void()> reward = std::move(eventDone);
    eventDone = nullptr;
    if (!reward) return;
    try {
        reward();
    } catch (const std::exception& e) {
        log::info(std::string("adnettwo: the reward failed: ") + e.what());
    }
}

}  // namespace dd
