#pragma once

#include <memory>
#include <string>

#include "platform/analytics/analytics_sdk.h"
#include "platform/core/component.h"

namespace dd {

// The one component that talks to the analytics SDK. Events are sent whether or not the SDK's
// dependency check has completed or succeeded, and nothing the SDK raises reaches the game.
class AnalyticsLogger : public Component {
public:
    static AnalyticsLogger* instance;

    const AnalyticsApp* app = nullptr;  // set once the SDK reports its dependencies available

    // Starts the SDK's dependency check.
    void init();
    void logEvent(const std::string& keyEvent);

protected:
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // the check may end after we do
    bool enabledOnce_ = false;
};

}  // namespace dd
