/*
 * Checks that settings given as key and text replace values read from the settings file, for the
 * running world alone. The text is read according to the kind of value the file already holds, so
 * an override can neither change that kind nor add a setting. A test builds a world over a small
 * settings file, applies overrides and reads the settings back.
 */
#include "app/setting_overrides.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace dd
