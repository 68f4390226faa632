#include "app/setting_overrides.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/headless/test_world.h"
#include "platform/resources/settings.h"
#include "platform/temp_assets.h"

namespace dd {
namespace {

// Holds one string, one number, one flag and one group, so that each kind can be overridden or
// refused.
constexpr const char* kFile = R"({"timePage": "https://time.example/stamp", "timePageTimeoutSeconds": 8,
    "muted": false, "adNetworkOne": {"fillRate": 0.9}})";

struct SettingOverrides : ::testing::Test {
    test::TempDir assets;
    // Optional, because the world must not be built until the settings file has been written in
    // SetUp.
    std::optional<headless::TestWorld> tw;
    void SetUp() override {
        test::writeText(assets.path() / "Config" / "settings.json", kFile);
        tw.emplace(test::withAssets(assets.path()));
    }
    Settings& settings() { return Settings::of(tw->world()); }
};

TEST_F(SettingOverrides, ValuesReplaceTheFileAndKeepTheirKind) {
    std::string error;
    // All values arrive as text: "2.5" must become a number and "true" a flag, while the address
    // stays a string.
    ASSERT_TRUE(applySettingOverrides(
        settings(),
        {{"timePage", "http://127.0.0.1:4321/"}, {"timePageTimeoutSeconds", "2.5"}, {"muted", "true"}},
        error))
        << error;
    EXPECT_EQ(settings().getString("timePage"), "http://127.0.0.1:4321/");
    EXPECT_EQ(settings().getNumber("timePageTimeoutSeconds"), 2.5);
    EXPECT_EQ(settings().get("muted"), Json(true));
    // Untouched settings still come from the file.
    EXPECT_EQ(settings().get("adNetworkOne")->at("fillRate"), 0.9);
    // The file itself is never written.
    EXPECT_EQ(test::readFile(assets.path() / "Config" / "settings.json"), kFile);
}

// "3s" starts with a number and "inf" is one to many parsers, yet both are refused. A group is
// refused even when the text is a valid empty object.
TEST_F(SettingOverrides, BadOverridesAreRefusedAndLeaveTheSettingAlone) {
    const struct {
        const char* key;
        const char* value;
        const char* reason;
    } cases[] = {
        {"timePge", "http://127.0.0.1/", "no setting \"timePge\""},
        {"timePageTimeoutSeconds", "soon", "takes a number"},
        {"timePageTimeoutSeconds", "", "takes a number"},
        {"timePageTimeoutSeconds", "3s", "takes a number"},
        {"timePageTimeoutSeconds", "inf", "takes a number"},
        {"muted", "yes", "true or false"},
        {"adNetworkOne", "{}", "group"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        std::string error;
        EXPECT_FALSE(applySettingOverrides(settings(), {{c.key, c.value}}, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Checked after all the refusals on the same settings, so a value that slipped through in any
    // case would show here.
    EXPECT_EQ(settings().getNumber("timePageTimeoutSeconds"), 8);
    EXPECT_EQ(settings().get("muted"), Json(false));
    EXPECT_TRUE(settings().get("adNetworkOne")->is_object());
    // A misspelt key must not be created by the attempt to set it.
    EXPECT_FALSE(settings().get("timePge"));
}

// A page's address is anyone's link: it may not choose the page a button opens, what the game reports
// to, or a clock elsewhere than the server the page came from.
TEST(AddressSettings, OnlyHarmlessSettingsComeFromAPagesAddress) {
    const std::string page = "http://127.0.0.1:8015";
    const struct {
        const char* key;
        const char* value;
        bool allowed;
    } cases[] = {
        {"timePageTimeoutSeconds", "3", true},
        {"timePage", "http://127.0.0.1:8015/time", true},
        {"timePage", "HTTP://127.0.0.1:8015?t=1", true},
        {"timePage", "http://127.0.0.1:8016/time", false},
        {"timePage", "https://127.0.0.1:8015/time", false},
        {"timePage", "http://127.0.0.1:8015@evil.example/time", false},
        {"timePage", "http://evil.example/?http://127.0.0.1:8015/", false},
        {"timePage", "javascript://127.0.0.1:8015/", false},
        {"storePage", "https://evil.example/", false},
        {"storePage", "http://127.0.0.1:8015/store", false},
        {"analyticsProject", "someone-else", false},
        {"analyticsFileLimitBytes", "1", false},
        {"adNetworkOne", "{}", false},
        {"noSuchSetting", "1", false},
    };
    std::vector<std::pair<std::string, std::string>> asked;
    std::vector<std::pair<std::string, std::string>> allowed;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        EXPECT_EQ(addressMaySet(c.key, c.value, page), c.allowed);
        asked.emplace_back(c.key, c.value);
        if (c.allowed) allowed.emplace_back(c.key, c.value);
    }
    // Without a known origin the clock stays as built too.
    EXPECT_FALSE(addressMaySet("timePage", "http://127.0.0.1:8015/time", ""));

    testing::internal::CaptureStderr();
    EXPECT_EQ(addressSafeOverrides(asked, page), allowed);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), static_cast<long>(asked.size() - allowed.size()))
        << err;
    EXPECT_NE(err.find("warning: the page address may not set \"storePage\""), std::string::npos) << err;
}

TEST(AddressSettings, TheDeveloperOptionCountsOnlyOnAPageFromThisMachine) {
    const struct {
        const char* origin;
        bool loopback;
    } cases[] = {
        {"http://127.0.0.1:8015", true},
        {"http://localhost:8015", true},
        {"https://localhost", true},
        {"http://[::1]:8015", true},
        {"http://127.0.0.1", true},
        {"https://dotduel.example", false},
        {"http://127.0.0.1.example", false},
        {"http://localhost.example:80", false},
        {"null", false},
        {"file://", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin);
        EXPECT_EQ(isLoopbackOrigin(c.origin), c.loopback);
    }
}

}  // namespace
}  // namespace dd
