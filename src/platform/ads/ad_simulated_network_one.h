#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ads/ad_network_one.h"
#include "platform/ads/ad_settings.h"
#include "platform/core/frame_system.h"
#include "platform/core/object_id.h"

namespace dd {

class World;

// Network 1 as this build serves it: no ad server is reachable, so the network is simulated here.
// A load takes `loadSeconds` of real time and fills with chance `fillRate` (drawn from the world's
// random source, so a seed replays); a shown ad is a full-screen view the player sees, counting down
// in real time; the banner is a strip at the bottom. Handlers fire from this frame step.
// Obtained through AdNetworks::one; one per world.
class SimulatedAdNetworkOne final : public AdNetworkOne, public FrameSystem {
public:
    explicit SimulatedAdNetworkOne(World& world);
    ~SimulatedAdNetworkOne() override;

    std::shared_ptr<AdBanner> createBanner() override;
    std::shared_ptr<AdObject> showInterstitial(AdType type) override;
    std::shared_ptr<AdObject> createAd() override;
    float bannerHeight(Vec2 window) const override;

    void advance(World& world) override;

    const AdNetworkSettings& settings() const { return settings_; }
    // The full-screen ad this network shows, when there is one.
    std::optional<ObjectId> fullScreen() const;

private:
    class Banner;
    class Ad;
    struct BannerEntry {
        std::weak_ptr<Banner> banner;
        ObjectId strip;
        AdPosition stripPosition = AdPosition::Bottom;
    };
    struct Showing {
        std::weak_ptr<Ad> ad;
        ObjectId view;
        double endsAt = 0;
        bool rewarded = false;
        std::uint64_t serial = 0;
    };

    void advanceLoad(Ad& ad, double now);
    void advanceBanner(BannerEntry& entry, double now);
    void startShow(const std::shared_ptr<Ad>& ad, double now);
    void endShow(bool completed);
    bool fill();

    World& world_;
    AdNetworkSettings settings_;
    std::vector<BannerEntry> banners_;
    std::vector<std::weak_ptr<Ad>> ads_;
    std::shared_ptr<Ad> interstitial_;  // the network's own, kept loaded
    std::optional<Showing> showing_;
    std::uint64_t showSerial_ = 0;
};

}  // namespace dd
