#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_network_two.h"
#include "platform/ads/ad_settings.h"
#include "platform/core/frame_system.h"
#include "platform/core/object_id.h"

namespace dd {

class World;

// Network 2 as this build serves it, simulated like network 1: once initialised with a valid game id
// (seven decimal digits) both placements load on their own, each load taking `loadSeconds` of real
// time and filling with chance `fillRate`; a shown placement is a full-screen view. The interstitial
// closes itself when its countdown ends; the rewarded video has a close button (finished as skipped)
// and finishes when its countdown ends. Listener notices are delivered from the next frame step.
// Obtained through AdNetworks::two; one per world.
class SimulatedAdNetworkTwo final : public AdNetworkTwo, public FrameSystem {
public:
    explicit SimulatedAdNetworkTwo(World& world);
    ~SimulatedAdNetworkTwo() override;

    void addListener(AdNetworkTwoListener* listener) override;
    void removeListener(AdNetworkTwoListener* listener) override;
    void initialize(const std::string& gameId) override;
    bool isInitialized() const override { return initialized_; }

    void advance(World& world) override;

    const AdNetworkSettings& settings() const { return settings_; }
    std::optional<ObjectId> fullScreen() const;

protected:
    bool placementReady(const std::string& placement) const override;
    void showPlacement(const std::string& placement) override;

private:
    struct Placement {
        std::string name;
        bool rewarded = false;
        enum class State { Idle, Loading, Ready, Showing } state = State::Idle;
        double loadDue = 0;
    };
    struct Showing {
        std::string placement;
        ObjectId view;
        double endsAt = 0;
        bool rewarded = false;
        std::uint64_t serial = 0;
    };

    Placement* find(const std::string& name);
    const Placement* find(const std::string& name) const;
    void refuse(const std::string& placement, const std::string& why);
    void endShow(AdShowResult result);
    void post(std::function<void(AdNetworkTwoListener&)> notice);
    void deliver();

    World& world_;
    AdNetworkSettings settings_;
    bool initialized_ = false;
    std::vector<Placement> placements_;
    std::vector<AdNetworkTwoListener*> listeners_;
    std::vector<std::function<void(AdNetworkTwoListener&)>> notices_;
    std::optional<Showing> showing_;
    std::uint64_t showSerial_ = 0;
};

}  // namespace dd
