#pragma once

#include <functional>
#include <string>

#include "platform/ads/ad_network_two.h"
#include "platform/core/component.h"

namespace dd {

// Network 2's interstitial and rewarded video, behind AdsController. Only a finished "rewardedVideo"
// pays a pending reward: the finish of any other placement (an interstitial after a skipped video)
// leaves it pending.
class adnettwo : public Component, public AdNetworkTwoListener {
public:
    static adnettwo* instance;

    bool oneCoin = false;             // a shown video's reward is pending
    std::function<void()> eventDone;  // the pending reward

    // Registers as the listener and initialises network 2 with the game id from the settings.
    void init();
    // Shows the default placement when it is ready; otherwise nothing.
    void ShowAd();
    // Shows "rewardedVideo" when it is ready, holds `e` until it finishes and says so; otherwise
    // nothing.
    bool ShowRewardedAd(std::function<void()> e);

    void onAdReady(const std::string&) override {}
    void onAdStarted(const std::string&) override {}
    void onAdError(const std::string&) override {}
    void onAdFinished(const std::string& placement, AdShowResult result) override;

protected:
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    AdNetworkTwo* listeningTo_ = nullptr;
    bool enabledOnce_ = false;
};

}  // namespace dd
