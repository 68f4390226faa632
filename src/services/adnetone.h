#pragma once

#include <memory>

#include "platform/ads/ad_network_one.h"
#include "platform/core/component.h"

namespace dd {

// Network 1's banner and interstitial, behind AdsController.
class adnetone : public Component {
public:
    static adnetone* instance;

    std::shared_ptr<AdBanner> banner;
    std::shared_ptr<AdObject> interstitialAd;  // returned by the last ShowAds

    // Creates the banner and preloads it (once).
    void init();
    void showBanner();
    // Whether the banner is showing at the bottom of the screen.
    bool check() const;
    // May throw when the SDK fails; AdsController catches it.
    void hideBanner();
    void ShowAds();

protected:
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    bool enabledOnce_ = false;
};

}  // namespace dd
