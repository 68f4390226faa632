/*
 * Runs the analytics logger in a headless world, with a recording SDK routed in so that a test can
 * read the checks that were asked for and the events that arrived. LoggerWorld sets up the route
 * before the world exists; the tests add loggers, give the SDK's answer by hand through
 * completeChecks, and read the result from the logger, the static instance or the event list.
 * After a destroy the world is stepped before anything is asserted. The last test leaves the route
 * out and reads the run's audit file instead.
 */
#include "services/analytics_logger.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/testing/recording_analytics_sdk.h"

namespace dd {
namespace {

using headless::TestWorld;

// Members are destroyed in reverse order: first the world with its loggers, then the route, and
// the SDK last, so the route does not outlive the SDK it points to.
struct LoggerWorld {
    RecordingAnalyticsSdk sdk;  // outlives the world
    AnalyticsSdks::Override route{&sdk};
    TestWorld tw;
    AnalyticsLogger& add(const char* name = "AnalyticsLogger") {
        return tw.world().createObject(name).addComponent<AnalyticsLogger>();
    }
};

TEST(AnalyticsLogger, FirstCreatedIsTheInstanceUntilDestroyed) {
    LoggerWorld w;
    AnalyticsLogger& first = w.add();
    AnalyticsLogger& second = w.add("Another");
    EXPECT_EQ(AnalyticsLogger::instance, &first);
    first.gameObject().destroy();
    w.tw.step();
    EXPECT_EQ(AnalyticsLogger::instance, nullptr) << "a later one does not take over";
    second.gameObject().destroy();
    w.tw.step();
}

TEST(AnalyticsLogger, DependencyCheckOnFirstEnableSetsTheAppOrLogsAnError) {
    for (const DependencyStatus status : {DependencyStatus::Available, DependencyStatus::UnavailableMissing,
                                          DependencyStatus::UnavailableOther}) {
        SCOPED_TRACE(toString(status));
        LoggerWorld w;
        AnalyticsLogger& logger = w.add();
        // The check is already asked for when addComponent returns, without a step of the world.
        EXPECT_EQ(w.sdk.checks, 1);
        logger.gameObject().setActive(false);
        logger.gameObject().setActive(true);
        EXPECT_EQ(w.sdk.checks, 1) << "only when first enabled";

        logger.logEvent("A1_OpenGame_01");  // does not wait for the check
        testing::internal::CaptureStderr();
        // The answer comes when the test gives it, so the capture around this call holds what
        // handling that answer prints.
        w.sdk.completeChecks(status);
        const std::string err = testing::internal::GetCapturedStderr();
        const bool available = status == DependencyStatus::Available;
        EXPECT_EQ(logger.app, available ? &w.sdk.app : nullptr);
        EXPECT_EQ(err.find("Could not resolve all analytics dependencies") != std::string::npos, !available)
            << err;
        logger.logEvent("A4_PlayWin");  // nor stops after a failed one
        EXPECT_EQ(w.sdk.events, (std::vector<std::string>{"A1_OpenGame_01", "A4_PlayWin"}));
    }
}

TEST(AnalyticsLogger, SdkFailuresNeverReachTheGame) {
    LoggerWorld w;
    AnalyticsLogger& logger = w.add();
    w.sdk.throwOnLog = true;
    EXPECT_NO_THROW(logger.logEvent("A4_PlayLose"));
    w.sdk.throwOnLog = false;
    // The same logger must still deliver after the failed call; the event that threw is neither
    // recorded nor sent again.
    logger.logEvent("A4_PlayWin");
    EXPECT_EQ(w.sdk.events, std::vector<std::string>{"A4_PlayWin"});
}

TEST(AnalyticsLogger, ACheckEndingAfterTheLoggerIsGoneIsHarmless) {
    LoggerWorld w;
    w.add().gameObject().destroy();
    w.tw.step();
    w.sdk.completeChecks(DependencyStatus::Available);  // AddressSanitizer watches this
    EXPECT_EQ(AnalyticsLogger::instance, nullptr);
}

TEST(AnalyticsLogger, WithoutATestSdkEventsLandInTheRunsAuditFile) {
    TestWorld tw;
    AnalyticsLogger& logger = tw.world().createObject("AnalyticsLogger").addComponent<AnalyticsLogger>();
    tw.step(2);
    EXPECT_NE(logger.app, nullptr) << "the build's settings name a project";
    logger.logEvent("C1_OpenLinkGame");
    std::ifstream in(tw.dataDir() / "analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(Json::parse(line).at("event"), "C1_OpenLinkGame");
    logger.gameObject().destroy();
    tw.step();
}

}  // namespace
}  // namespace dd
