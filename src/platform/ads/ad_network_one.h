#pragma once

#include <functional>
#include <memory>

#include "platform/core/math.h"

namespace dd {

// Network 1, as its SDK presents itself: banner objects, a self-managed default interstitial and
// ad objects the app loads and shows. Every call and every handler runs on the game thread.

enum class AdPosition { Bottom, Top };

enum class AdType { Automatic, Rewarded };

class AdBanner {
public:
    virtual ~AdBanner() = default;
    virtual void preload() = 0;
    virtual void show(AdPosition position) = 0;
    // Whether the app has the banner shown at this position (it appears once an ad has filled it).
    virtual bool isShowing(AdPosition position) const = 0;
    virtual void hide() = 0;
};

// An interstitial or rewarded ad. Handlers fire on the game thread from the network's frame step;
// an owner that dies first must clear them (clearHandlers).
class AdObject {
public:
    using Handler = std::function<void()>;
    virtual ~AdObject() = default;
    virtual void onLoaded(Handler handler) = 0;
    virtual void onLoadingFailed(Handler handler) = 0;
    virtual void onShown(Handler handler) = 0;
    virtual void onVideoCompleted(Handler handler) = 0;
    // The shown ad left the screen, watched to the end (after the completion) or not.
    virtual void onClosed(Handler handler) = 0;
    virtual void clearHandlers() = 0;
    virtual void load(AdType type) = 0;
    virtual bool isReady() const = 0;
    virtual void show() = 0;
};

class AdNetworkOne {
public:
    virtual ~AdNetworkOne() = default;
    virtual std::shared_ptr<AdBanner> createBanner() = 0;
    // Shows the network's own interstitial of this type when it has one loaded; either way returns
    // the ad object behind it.
    virtual std::shared_ptr<AdObject> showInterstitial(AdType type) = 0;
    virtual std::shared_ptr<AdObject> createAd() = 0;
    // The banner's height in pixels at the bottom of a window of this size, as the network draws it.
    virtual float bannerHeight(Vec2 window) const = 0;
};

}  // namespace dd
