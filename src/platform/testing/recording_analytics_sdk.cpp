/*
 * Dependency checks queue until completeChecks answers them all with one status; events are
 * recorded unless throwOnLog is set.
 */
#include "platform/testing/recording_analytics_sdk.h"

#include <stdexcept>

namespace dd {

void RecordingAnalyticsSdk::checkAndFixDependencies(CheckDone done) {
    ++checks;
    pending_.push_back(std::move(done));
}

void RecordingAnalyticsSdk::logEvent(std::string_view name) {
    if (throwOnLog) throw std::runtime_error("analytics SDK failure");
    events.emplace_back(name);
}

void RecordingAnalyticsSdk::completeChecks(DependencyStatus status) {
    std::vector<CheckDone> pending;
    // Emptied first, so a check requested by a completion waits for the next call.
    pending.swap(pending_);
    if (status == DependencyStatus::Available) available_ = true;
    for (auto& done : pending)
        if (done) done(status);
}

}  // namespace dd
