#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ads/ad_network_two.h"

namespace dd {

// Scriptable network 2 for tests: the test marks placements ready, lets a show finish at once with a
// chosen result (or finishes it later itself) and reads back the shows.
class FakeAdNetworkTwo final : public AdNetworkTwo {
public:
    void addListener(AdNetworkTwoListener* listener) override;
    void removeListener(AdNetworkTwoListener* listener) override;
    void initialize(const std::string& id) override;
    bool isInitialized() const override { return initialized; }

    // The network's side: tells every listener.
    void finish(const std::string& placement, AdShowResult result);
    void error(const std::string& message);

    std::set<std::string> ready;               // placements that are ready
    std::optional<AdShowResult> finishWith;    // when set, a show finishes at once with it
    std::vector<std::string> shows;            // every placement the game asked to show
    std::vector<std::string> initializations;  // game ids passed to initialize
    bool initialized = false;
    std::vector<AdNetworkTwoListener*> listeners;

protected:
    bool placementReady(const std::string& placement) const override { return ready.count(placement) != 0; }
    void showPlacement(const std::string& placement) override;
};

}  // namespace dd
