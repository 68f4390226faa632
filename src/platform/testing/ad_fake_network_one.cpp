/*
 * Counts requests and updates plain flags at once, while ad handlers run only when the test calls
 * finishLoading, completeVideo or closeVideo.
 */
#include "platform/testing/ad_fake_network_one.h"

#include <stdexcept>

namespace dd {

void FakeAdBanner::show(AdPosition p) {
    ++shows;
    showing = true;
    position = p;
}

void FakeAdBanner::hide() {
    ++hides;
    // Thrown after the count but before the flag changes, so a failed hide is counted and the
    // banner still reads as showing.
    if (throwOnHide) throw std::runtime_error("banner hide failed");
    showing = false;
}

void FakeAdObject::load(AdType type) {
    ++loads;
    lastLoadType = type;
}

void FakeAdObject::show() {
    ++shows;
    ready = false;
}

void FakeAdObject::finishLoading(bool filled) {
    ready = filled;
    // Called through a copy, so the handler may clear or replace the object's handlers while it
    // runs.
    Handler h = filled ? loaded : loadingFailed;
    if (h) h();
}

void FakeAdObject::completeVideo() {
    Handler h = videoCompleted;
    if (h) h();
}

void FakeAdObject::closeVideo() {
    Handler h = closed;
    if (h) h();
}

std::shared_ptr<AdBanner> FakeAdNetworkOne::createBanner() {
    banners.push_back(std::make_shared<FakeAdBanner>());
    return banners.back();
}

std::shared_ptr<AdObject> FakeAdNetworkOne::showInterstitial(AdType) {
    ++interstitialRequests;
    if (interstitialReady) {
        ++interstitialShows;
        interstitial->show();
    }
    return interstitial;
}

std::shared_ptr<AdObject> FakeAdNetworkOne::createAd() {
    ads.push_back(std::make_shared<FakeAdObject>());
    return ads.back();
}

}  // namespace dd
