/*
 * Resolves each network to the override in force, or else to the given world's simulated system.
 * The override pointers are shared by all worlds.
 */
#include "platform/ads/ad_network.h"

#include "platform/ads/ad_simulated_network_one.h"
#include "platform/ads/ad_simulated_network_two.h"
#include "platform/core/world.h"

namespace dd {

namespace {
AdNetworkOne* gOne = nullptr;
AdNetworkTwo* gTwo = nullptr;
}  // namespace

AdNetworkOne& AdNetworks::one(World& world) {
    if (gOne) return *gOne;
    return world.system<SimulatedAdNetworkOne>();
}

AdNetworkTwo& AdNetworks::two(World& world) {
    if (gTwo) return *gTwo;
    return world.system<SimulatedAdNetworkTwo>();
}

AdNetworks::Override::Override(AdNetworkOne* one, AdNetworkTwo* two)
    : previousOne_(gOne), previousTwo_(gTwo) {
    // Both old pointers are saved even if one stays unchanged; nested scopes must end in reverse
    // order to restore correctly.
    if (one) gOne = one;
    if (two) gTwo = two;
}

AdNetworks::Override::~Override() {
    gOne = previousOne_;
    gTwo = previousTwo_;
}

}  // namespace dd
