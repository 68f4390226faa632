#include "services/adnetone.h"

#include "platform/ads/ad_network.h"
#include "platform/core/world.h"
#include "platform/ui/screen_layout.h"

namespace dd {

adnetone* adnetone::instance = nullptr;

void adnetone::awake() {
    claimInstance(instance, this);
    // The banner's strip is kept from the start, so the game does not jump when the banner arrives.
    world().system<ScreenLayout>().keepBottomStrip(
        [&world = world()](Vec2 window) { return AdNetworks::one(world).bannerHeight(window); });
}

void adnetone::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    invoke("init", 0.4, [this] { init(); });
}

void adnetone::onDestroy() {
    releaseInstance(instance, this);
}

void adnetone::init() {
    if (banner) return;
    banner = AdNetworks::one(world()).createBanner();
    banner->preload();
}

void adnetone::showBanner() {
    if (!banner) init();  // asked before the start-up timer created it
    banner->show(AdPosition::Bottom);
}

bool adnetone::check() const {
    return banner && banner->isShowing(AdPosition::Bottom);
}

void adnetone::hideBanner() {
    if (banner) banner->hide();
}

void adnetone::ShowAds() {
    interstitialAd = AdNetworks::one(world()).showInterstitial(AdType::Automatic);
}

}  // namespace dd
