#pragma once

#include <string>

namespace dd {

class World;

// One ad network's build settings, from the "Config/settings" resource: its registration (network
// 1's app registration, network 2's game id) and how our simulated network behaves.
struct AdNetworkSettings {
    std::string registration;
    double fillRate = 0.9;     // chance that a load fills
    double loadSeconds = 1.5;  // real time a load takes
    double videoSeconds = 6;   // length of a rewarded video
    double interstitialSeconds = 4;

    // `section` is "adNetworkOne" or "adNetworkTwo", `registrationField` the member holding the
    // identifier. Missing or malformed values are logged and keep their defaults; a missing
    // identifier stays empty.
    static AdNetworkSettings read(World& world, const std::string& section,
                                  const std::string& registrationField);
};

}  // namespace dd
