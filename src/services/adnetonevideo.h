#pragma once

#include <functional>
#include <memory>

#include "platform/ads/ad_network_one.h"
#include "platform/core/component.h"

namespace dd {

// Network 1's rewarded video, behind AdsController.showReward.
class adnetonevideo : public Component {
public:
    static adnetonevideo* instance;

    std::shared_ptr<AdObject> interstitialAd;  // the rewarded ad object
    bool oneCoin = false;                      // a shown video's reward is pending
    std::function<void()> onComplete;          // the pending reward

    // Creates the rewarded ad object and requests the first ad.
    void init();
    // Shows a loaded video and says so; without one, requests a new ad and drops the callback.
    bool ShowVideo(std::function<void()> onComplete);

protected:
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    void videoCompleted();
    void videoClosed();

    bool enabledOnce_ = false;
};

}  // namespace dd
