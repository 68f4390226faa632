/*
 * Checks the command line at two levels: most tests call the parser directly and look at the
 * fields or the error text, and the last one launches the built program and compares its output
 * and exit status. The parser returns an empty optional on failure and puts the reason in the
 * error string, so the success checks print that string when they fail. The usage text is tested
 * against a list of options kept here, which has to grow along with the parser.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/temp_assets.h"
#include "support/child_process.h"

namespace dd {
namespace {

// Options that were not given stay empty or false, while the window has a size of its own, 540 by
// 960.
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

// Uses edge values on purpose: the seed is the largest unsigned 64-bit number, the data folder has
// a space in its name, and a frame count of 0 is accepted although -5 is refused further down.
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
    // The pairs are compared in order, so settings have to keep the order of the command line.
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
        // Each ending is tried alone with --headless, so every one of the three must be enough by
        // itself. The refused counterpart, --headless with no ending, is in the table of bad
        // arguments.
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
        // Only a part of the message is compared, so the wording may change as long as it still
        // names the offending argument.
        const char* mentions;
    };
    // The numeric cases guard against silent conversion: -1 must not wrap round to a huge seed,
    // 12abc must not be read as 12, and 99999999999999999999 is above the 64-bit limit of
    // 18446744073709551615. The size 10x960 is well formed and still refused, so the width has a
    // lower bound above 10. An option at the end of the list lacks its value, which is a different
    // case from an empty value.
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
        // The brackets make empty arguments visible in a failure: --seed with an empty value reads
        // [--seed][].
        for (const auto& a : c.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        std::string error;
        EXPECT_FALSE(parseCommandLine(c.args, error).has_value());
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    EXPECT_NE(std::string(kUsage).find("--seed"), std::string::npos);
    EXPECT_NE(std::string(kUsage).find("--set KEY=VALUE"), std::string::npos);
}

// Help and version lift the rule that a headless run needs an ending, so --headless --help parses.
TEST(CommandLine, HelpAndVersionNeedNothingElse) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {"--headless", "--help"},
                                                 {"--version"},
                                                 {"--headless", "--version"}}) {
        SCOPED_TRACE(args.back());
        std::string error;
        const auto cl = parseCommandLine(args, error);
        ASSERT_TRUE(cl.has_value()) << error;
        // The switch under test stands last in each list, so these two lines also check that the
        // other flag stays off.
        EXPECT_EQ(cl->help, args.back() == "--help");
        EXPECT_EQ(cl->version, args.back() == "--version");
    }
    std::string error;
    const auto cl = parseCommandLine({"--autoplay", "1", "--hurry"}, error);
    ASSERT_TRUE(cl.has_value()) << error;
    EXPECT_TRUE(cl->hurry);
    EXPECT_FALSE(cl->help || cl->version);
    // regex_match has to cover the whole string, so a suffix after the three numbers would fail.
    EXPECT_TRUE(std::regex_match(kVersion, std::regex(R"(\d+\.\d+\.\d+)"))) << kVersion;
}

// Each option the parser takes has its own line in the usage, with a meaning after it.
TEST(CommandLine, TheUsageGivesEveryOptionALineOfMeaning) {
    // Each entry is the shortest command line that parses, and its first element is the option
    // looked up in the usage. That is why --headless brings --frames along.
    const std::vector<std::vector<std::string>> options{{"--data-dir", "d"},
                                                        {"--assets", "a"},
                                                        {"--seed", "1"},
                                                        {"--window", "540x960"},
                                                        {"--headless", "--frames", "1"},
                                                        {"--frames", "1"},
                                                        {"--screenshot", "x.png"},
                                                        {"--script", "s.txt"},
                                                        {"--set", "k=v"},
                                                        {"--dev"},
                                                        {"--page-origin", "http://127.0.0.1:1"},
                                                        {"--autoplay", "1"},
                                                        {"--lose-rate", "0.5"},
                                                        {"--refuse-videos"},
                                                        {"--skip-shop-hint"},
                                                        {"--rolls"},
                                                        {"--hurry"},
                                                        {"--help"},
                                                        {"--version"}};
    std::vector<std::string> lines;
    std::istringstream usage(kUsage);
    for (std::string line; std::getline(usage, line);) lines.push_back(line);
    for (const auto& option : options) {
        SCOPED_TRACE(option[0]);
        std::string error;
        EXPECT_TRUE(parseCommandLine(option, error).has_value()) << error;
        // The form is two spaces, the option, perhaps one placeholder of letters and '=', then at
        // least two spaces and some text. A line such as "  --set KEY=VALUE  meaning" fits; one
        // with nothing after the placeholder does not.
        const std::regex form("  " + option[0] + R"((\s[A-Za-z=]+)?\s{2,}\S.*)");
        const auto own = std::count_if(lines.begin(), lines.end(),
                                       [&](const std::string& line) { return std::regex_match(line, form); });
        // Exactly one, so an option listed twice fails like a missing one.
        EXPECT_EQ(own, 1);
    }
    // The 19 options and the heading make 20 lines. This catches a usage line whose option is not
    // in the list above, and it also means a meaning cannot run on to a second line.
    EXPECT_EQ(lines.size(), options.size() + 1);  // and the heading
}

// Runs the real binary in a temporary folder, which covers what the parser tests cannot: the
// output stream used and the exit status.
TEST(CommandLine, TheProgramPrintsItsUsageAndVersionAndExitsCleanly) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    const fs::path program = fs::path(DOTDUEL_BINARY_DIR) / "dotduel";
    const struct {
        // The output must match to the byte, so the usage is printed as it stands, while the
        // version gets the program name in front and a newline behind.
        const char* arg;
        std::string out;
        int status;
    } cases[] = {{"--help", kUsage, 0},
                 {"--version", std::string("dotduel ") + kVersion + "\n", 0},
                 {"--bogus", "", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        const fs::path out = dir.path() / "out.txt", err = dir.path() / "err.txt";
        EXPECT_EQ(test::runHeadless(program, {c.arg}, dir.path(), out, err), c.status);
        EXPECT_EQ(test::readText(out), c.out);
    }
    // Reads what the last run left in the file, so --bogus has to remain the last case. Its
    // standard output was empty, which shows that the complaint goes to the error stream alone.
    EXPECT_NE(test::readText(dir.path() / "err.txt").find("unknown argument --bogus"), std::string::npos);
}

}  // namespace
}  // namespace dd
