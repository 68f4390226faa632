/*
 * Passes event names to the analytics SDK and, on the first enable, starts its dependency check,
 * whose answer arrives in a callback that sets app or logs an error.
 */
#include "services/analytics_logger.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace dd {

AnalyticsLogger* AnalyticsLogger::instance = nullptr;

void AnalyticsLogger::awake() {
    claimInstance(instance, this);
}

void AnalyticsLogger::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    init();
}

void AnalyticsLogger::onDestroy() {
    releaseInstance(instance, this);
}

void AnalyticsLogger::init() {
    AnalyticsSdk* sdk = &AnalyticsSdks::get(world());
    // The weak pointer expires when the component is destroyed and alive_ goes with it, so the
    // callback can tell before it touches any member through this.
    std::weak_ptr<bool> alive = alive_;
    sdk->checkAndFixDependencies([this, alive, sdk](DependencyStatus status) {
        if (alive.expired()) return;
        if (status == DependencyStatus::Available) {
            app = sdk->defaultApp();
        } else {
            log::error(std::string("Could not resolve all analytics dependencies: ") + toString(status));
        }
    });
}

void AnalyticsLogger::logEvent(const std::string& keyEvent) {
    try {
        AnalyticsSdks::get(world()).logEvent(keyEvent);
    } catch (...) {
        // Analytics never disturbs play.
    }
}

}  // namespace dd
