#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dd {
namespace {

TEST(CommandLine, NoArgumentsGiveTheDefaults) {
    std::string error;
    const auto cl = parseCommandLine({}, error);
    ASSERT_TRUE(cl.has_value());
    EXPECT_FALSE(cl->dataDir || cl->assets || cl->seed || cl->frames);
    EXPECT_FALSE(cl->headless);
    EXPECT_FALSE(cl->developer);
    EXPECT_FALSE(cl->pageOrigin);
    EXPECT_EQ(cl->windowWidth, 540);
    EXPECT_EQ(cl->windowHeight, 960);
}

TEST(CommandLine, EveryOptionIsRead) {
    std::string error;
    const auto cl = parseCommandLine({"--data-dir",
                                      "/tmp/dd data",
                                      "--assets",
                                      "assets",
                                      "--seed",
                                      "18446744073709551615",
                                      "--window",
                                      "720x1280",
                                      "--headless",
                                      "--frames",
                                      "0",
                                      "--dev",
                                      "--script",
                                      "run.txt",
                                      "--set",
                                      "timePage=http://127.0.0.1:8080/a=b",
                                      "--set",
                                      "storePage=",
                                      "--page-origin",
                                      "http://127.0.0.1:8015"},
                                     error);
    ASSERT_TRUE(cl.has_value()) << error;
    EXPECT_EQ(cl->dataDir, std::filesystem::path("/tmp/dd data"));
    EXPECT_EQ(cl->assets, std::filesystem::path("assets"));
    EXPECT_EQ(cl->seed, 18446744073709551615u);
    EXPECT_EQ(cl->windowWidth, 720);
    EXPECT_EQ(cl->windowHeight, 1280);
    EXPECT_TRUE(cl->headless);
    EXPECT_TRUE(cl->developer);
    EXPECT_EQ(cl->frames, 0);
    EXPECT_EQ(cl->script, std::filesystem::path("run.txt"));
    // Split at the first '=': the value may hold more, or be empty.
    const std::vector<std::pair<std::string, std::string>> settings{{"timePage", "http://127.0.0.1:8080/a=b"},
                                                                    {"storePage", ""}};
    EXPECT_EQ(cl->settings, settings);
    EXPECT_EQ(cl->pageOrigin, "http://127.0.0.1:8015");

    // The last of a repeated option wins.
    const auto again = parseCommandLine({"--seed", "1", "--seed", "2"}, error);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->seed, 2u);
}

TEST(CommandLine, AHeadlessRunTakesAnythingThatEndsIt) {
    for (const std::vector<std::string>& ending :
         {std::vector<std::string>{"--frames", "60"}, {"--script", "run.txt"}, {"--autoplay", "2"}}) {
        std::vector<std::string> args{"--headless"};
        args.insert(args.end(), ending.begin(), ending.end());
        SCOPED_TRACE(ending[0]);
        std::string error;
        EXPECT_TRUE(parseCommandLine(args, error).has_value()) << error;
    }
}

TEST(CommandLine, BadArgumentsAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    const Case cases[] = {
        {{"--seed"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "12abc"}, "--seed"},
        {{"--seed", ""}, "--seed"},
        {{"--seed", "99999999999999999999"}, "--seed"},
        {{"--frames", "-5"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--frames"}, "--frames"},
        {{"--window", "540"}, "--window"},
        {{"--window", "540x"}, "--window"},
        {{"--window", "x960"}, "--window"},
        {{"--window", "540x960x2"}, "--window"},
        {{"--window", "10x960"}, "--window"},
        {{"--window", "-540x960"}, "--window"},
        {{"--window", "99999999999x960"}, "--window"},
        {{"--window"}, "--window"},
        {{"--data-dir"}, "--data-dir"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--assets", ""}, "--assets"},
        {{"--headless", "--fast"}, "--fast"},
        {{"headless"}, "headless"},
        {{"--set"}, "--set"},
        {{"--set", "timePage"}, "--set"},
        {{"--set", "=http://127.0.0.1/"}, "--set"},
        // Nothing would end these runs.
        {{"--headless"}, "--headless needs --frames N, --script FILE or --autoplay N"},
        {{"--headless", "--seed", "3", "--screenshot", "end.png"}, "--headless needs"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        std::string error;
        EXPECT_FALSE(parseCommandLine(c.args, error).has_value());
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    EXPECT_NE(std::string(kUsage).find("--seed"), std::string::npos);
    EXPECT_NE(std::string(kUsage).find("--set KEY=VALUE"), std::string::npos);
}

}  // namespace
}  // namespace dd
