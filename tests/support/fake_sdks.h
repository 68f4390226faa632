#pragma once

#include <string>
#include <string_view>

#include "platform/ads/ad_network.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/testing/ad_fake_network_one.h"
#include "platform/testing/ad_fake_network_two.h"
#include "platform/testing/recording_analytics_sdk.h"

namespace dd::test {

// Scriptable ad networks and a recording analytics SDK, routed in while this lives. A fixture takes
// it as a base class so the fakes are made before its world and outlive it.
struct FakeSdks {
    FakeAdNetworkOne one;
    FakeAdNetworkTwo two;
    RecordingAnalyticsSdk analytics;
    AdNetworks::Override routeAds{&one, &two};
    AnalyticsSdks::Override routeAnalytics{&analytics};

    // How many times an analytics event of that name was sent.
    int events(std::string_view name) const {
        int n = 0;
        for (const std::string& e : analytics.events) n += e == name;
        return n;
    }
};

}  // namespace dd::test
