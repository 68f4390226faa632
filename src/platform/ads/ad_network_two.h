#pragma once

#include <string>
#include <string_view>

namespace dd {

// Network 2, as its SDK presents itself: placements by name that become ready on their own once the
// network is initialised, and a listener told about each placement's life. The default placement is
// the interstitial; "rewardedVideo" is the rewarded one. Everything runs on the game thread.

enum class AdShowResult { Failed, Skipped, Finished };

const char* toString(AdShowResult result);

class AdNetworkTwoListener {
public:
    virtual ~AdNetworkTwoListener() = default;
    virtual void onAdReady(const std::string& placement) = 0;
    virtual void onAdStarted(const std::string& placement) = 0;
    virtual void onAdError(const std::string& message) = 0;
    virtual void onAdFinished(const std::string& placement, AdShowResult result) = 0;
};

class AdNetworkTwo {
public:
    static constexpr std::string_view kDefaultPlacement = "interstitial";
    static constexpr std::string_view kRewardedPlacement = "rewardedVideo";

    virtual ~AdNetworkTwo() = default;
    virtual void addListener(AdNetworkTwoListener* listener) = 0;
    virtual void removeListener(AdNetworkTwoListener* listener) = 0;
    virtual void initialize(const std::string& gameId) = 0;
    virtual bool isInitialized() const = 0;
    bool isReady() const { return placementReady(std::string(kDefaultPlacement)); }
    bool isReady(const std::string& placement) const { return placementReady(placement); }
    void show() { showPlacement(std::string(kDefaultPlacement)); }
    void show(const std::string& placement) { showPlacement(placement); }

protected:
    virtual bool placementReady(const std::string& placement) const = 0;
    virtual void showPlacement(const std::string& placement) = 0;
};

}  // namespace dd
