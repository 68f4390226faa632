#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/analytics_sdk.h"

namespace dd {

// Test double: records the events, completes dependency checks when the test says so, and can fail.
class RecordingAnalyticsSdk final : public AnalyticsSdk {
public:
    void checkAndFixDependencies(CheckDone done) override;
    const AnalyticsApp* defaultApp() const override { return available_ ? &app : nullptr; }
    void logEvent(std::string_view name) override;

    // Runs the pending checks' completions with this status.
    void completeChecks(DependencyStatus status);

    std::vector<std::string> events;
    int checks = 0;
    bool throwOnLog = false;
    AnalyticsApp app{"[DEFAULT]", "recording"};

private:
    std::vector<CheckDone> pending_;
    bool available_ = false;
};

}  // namespace dd
