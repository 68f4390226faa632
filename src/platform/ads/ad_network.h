#pragma once

#include "platform/ads/ad_network_one.h"
#include "platform/ads/ad_network_two.h"

namespace dd {

class World;

// Where the ad wrappers find their SDKs. No real ad network is reachable from this build, so by
// default each world gets our simulated networks (frame systems that show their ads on screen);
// tests route the lookups to scriptable doubles instead.
class AdNetworks {
public:
    static AdNetworkOne& one(World& world);
    static AdNetworkTwo& two(World& world);

    // While alive, lookups return these SDKs; nullptr leaves that network as it was. Scopes nest.
    class Override {
    public:
        Override(AdNetworkOne* one, AdNetworkTwo* two);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        AdNetworkOne* previousOne_;
        AdNetworkTwo* previousTwo_;
    };
};

}  // namespace dd
