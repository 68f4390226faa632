#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ads/ad_network_one.h"

namespace dd {

// Scriptable network 1 for tests: the test decides what is loaded, fires the handlers itself and
// reads back what the game asked for.
class FakeAdBanner final : public AdBanner {
public:
    void preload() override { ++preloads; }
    void show(AdPosition p) override;
    bool isShowing(AdPosition p) const override { return showing && position == p; }
    void hide() override;

    int preloads = 0;
    int shows = 0;
    int hides = 0;
    bool showing = false;
    AdPosition position = AdPosition::Bottom;
    bool throwOnHide = false;  // the SDK failing while hiding
};

class FakeAdObject final : public AdObject {
public:
    void onLoaded(Handler h) override { loaded = std::move(h); }
    void onLoadingFailed(Handler h) override { loadingFailed = std::move(h); }
    void onShown(Handler h) override { shown = std::move(h); }
    void onVideoCompleted(Handler h) override { videoCompleted = std::move(h); }
    void onClosed(Handler h) override { closed = std::move(h); }
    void clearHandlers() override { loaded = loadingFailed = shown = videoCompleted = closed = nullptr; }
    void load(AdType type) override;
    bool isReady() const override { return ready; }
    void show() override;

    // The network's side.
    void finishLoading(bool filled);
    void completeVideo();
    void closeVideo();  // the shown ad leaves the screen

    bool ready = false;
    int loads = 0;
    int shows = 0;
    std::optional<AdType> lastLoadType;
    Handler loaded, loadingFailed, shown, videoCompleted, closed;
};

class FakeAdNetworkOne final : public AdNetworkOne {
public:
    FakeAdNetworkOne() : interstitial(std::make_shared<FakeAdObject>()) {}

    std::shared_ptr<AdBanner> createBanner() override;
    std::shared_ptr<AdObject> showInterstitial(AdType type) override;
    std::shared_ptr<AdObject> createAd() override;
    float bannerHeight(Vec2) const override { return bannerPixels; }

    float bannerPixels = 0;  // the strip a banner takes; none unless a test asks for one
    // The newest ad object the game created, or nullptr.
    FakeAdObject* lastAd() const { return ads.empty() ? nullptr : ads.back().get(); }
    FakeAdBanner* lastBanner() const { return banners.empty() ? nullptr : banners.back().get(); }

    bool interstitialReady = true;
    int interstitialRequests = 0;
    int interstitialShows = 0;  // requests that found an interstitial loaded
    std::shared_ptr<FakeAdObject> interstitial;
    std::vector<std::shared_ptr<FakeAdBanner>> banners;
    std::vector<std::shared_ptr<FakeAdObject>> ads;
};

}  // namespace dd
