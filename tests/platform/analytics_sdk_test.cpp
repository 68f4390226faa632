#include "platform/analytics/analytics_sdk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/resources/settings.h"
#include "platform/testing/recording_analytics_sdk.h"

namespace dd {
namespace {

using headless::TestWorld;
namespace fs = std::filesystem;

std::vector<std::string> lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(LocalAnalyticsSdk, EachEventIsOneJsonLineBesideTheStore) {
    TestWorld tw;
    Settings::of(tw.world()).set("analyticsProject", "audit-project");
    AnalyticsSdk& sdk = AnalyticsSdks::get(tw.world());
    const std::vector<std::string> names{"A1_OpenGame_01", "B_PlayWinLv_009", "odd \"name\"\nwith a break"};
    for (const auto& n : names) sdk.logEvent(n);

    const auto written = lines(tw.dataDir() / "analytics.jsonl");
    ASSERT_EQ(written.size(), names.size());
    const std::regex iso(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Json line = Json::parse(written[i]);
        EXPECT_EQ(line.at("event"), names[i]);
        EXPECT_EQ(line.at("project"), "audit-project");
        EXPECT_TRUE(std::regex_match(line.at("time").get<std::string>(), iso)) << written[i];
    }
}

TEST(LocalAnalyticsSdk, DependencyCheckCompletesAFrameLater) {
    struct Case {
        const char* project;
        std::optional<DependencyStatus> status;
    };
    for (const Case c : {Case{"audit-project", DependencyStatus::Available},
                         Case{"", DependencyStatus::UnavailableMissing}}) {
        SCOPED_TRACE(c.project);
        TestWorld tw;
        Settings::of(tw.world()).set("analyticsProject", c.project);
        AnalyticsSdk& sdk = AnalyticsSdks::get(tw.world());
        std::optional<DependencyStatus> got;
        sdk.checkAndFixDependencies([&](DependencyStatus s) { got = s; });
        EXPECT_FALSE(got.has_value()) << "asynchronous";
        tw.step(2);
        EXPECT_EQ(got, c.status);
        const bool available = c.status == DependencyStatus::Available;
        ASSERT_EQ(sdk.defaultApp() != nullptr, available);
        if (available) {
            EXPECT_EQ(sdk.defaultApp()->project, "audit-project");
        }
    }
}

TEST(LocalAnalyticsSdk, AWriteFailureIsLoggedOnceAndSwallowed) {
    TestWorld tw;
    fs::create_directory(tw.dataDir() / "analytics.jsonl");  // the sink's path is taken
    AnalyticsSdk& sdk = AnalyticsSdks::get(tw.world());
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(sdk.logEvent("A4_PlayWin"));
    EXPECT_NO_THROW(sdk.logEvent("A4_PlayLose"));
    std::optional<DependencyStatus> got;
    sdk.checkAndFixDependencies([&](DependencyStatus s) { got = s; });
    tw.step(2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(err, "\n"), 1) << err;
    EXPECT_EQ(got, DependencyStatus::UnavailablePermission);
}

TEST(AnalyticsSdks, OverrideRoutesTheLookup) {
    TestWorld tw;
    RecordingAnalyticsSdk recording;
    {
        AnalyticsSdks::Override route(&recording);
        AnalyticsSdks::get(tw.world()).logEvent("C1_OpenRateGame");
    }
    EXPECT_EQ(recording.events, std::vector<std::string>{"C1_OpenRateGame"});
    EXPECT_NE(&AnalyticsSdks::get(tw.world()), &recording);
}

}  // namespace
}  // namespace dd
