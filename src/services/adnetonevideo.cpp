#include "services/adnetonevideo.h"

#include <exception>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "services/reward_notice.h"

namespace dd {

adnetonevideo* adnetonevideo::instance = nullptr;

void adnetonevideo::awake() {
    claimInstance(instance, this);
}

void adnetonevideo::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    invoke("init", 0.25, [this] { init(); });
}

void adnetonevideo::onDestroy() {
    // The SDK may outlive us; it must not call back into a dead component.
    if (interstitialAd) interstitialAd->clearHandlers();
    releaseInstance(instance, this);
}

void adnetonevideo::init() {
    if (!interstitialAd) {
        interstitialAd = AdNetworks::one(world()).createAd();
        interstitialAd->onLoaded([] {});
        interstitialAd->onLoadingFailed([] {});
        interstitialAd->onShown([] {});
        interstitialAd->onVideoCompleted([this] { videoCompleted(); });
        interstitialAd->onClosed([this] { videoClosed(); });
    }
    interstitialAd->load(AdType::Rewarded);
}

bool adnetonevideo::ShowVideo(std::function<void()> callback) {
    if (!interstitialAd || !interstitialAd->isReady()) {
        init();
        return false;
    }
    oneCoin = true;
    onComplete = std::move(callback);  // replaces a reward still pending from an unfinished video
    interstitialAd->show();
    return true;
}

void adnetonevideo::videoCompleted() {
    if (!oneCoin) return;
    oneCoin = false;
    // Taken out first: the reward may start the next video.
    std::function<void()> reward = std::move(onComplete);
    onComplete = nullptr;
    if (reward) {
        try {
            reward();
        } catch (const std::exception& e) {
            log::info(std::string("adnetonevideo: the reward failed: ") + e.what());
        }
    }
    if (interstitialAd) interstitialAd->load(AdType::Rewarded);
}

// A video that leaves the screen with its reward still pending was not watched to the end.
void adnetonevideo::videoClosed() {
    if (oneCoin) tellRewardVideoMissed(world(), RewardVideoMissed::Why::ClosedEarly);
}

}  // namespace dd
