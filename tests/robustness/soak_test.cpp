// One long session of the game binary playing itself: rolls whenever affordable, every video
// watched, the gift and the calendar claimed, a share of defeats. Built with the sanitizers (the
// test command's build) this is the soak: an AddressSanitizer, UndefinedBehaviorSanitizer or
// LeakSanitizer report ends the game non-zero and leaves its mark in the error output.
//
// DOTDUEL_SOAK_MATCHES sets the length (a dozen matches by default); scripts/long_runs.sh soak
// plays 300.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/core/json.h"
#include "robustness/run_length.h"
#include "robustness/save_ledger.h"
#include "support/child_process.h"
#include "support/loopback_http_server.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

TEST(Soak, ALongSessionEndsCleanWithoutASanitizerReportAndItsSaveInOrder) {
    const long matches = test::envCount("DOTDUEL_SOAK_MATCHES", 12);
    test::LoopbackHttpServer server;
    server.route("/time", {200, R"(<input type="hidden" name="stamp" value="1623916800">)"});
    const fs::path dir = fs::temp_directory_path() / ("dotduel-soak-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    ASSERT_TRUE(test::installLedger(dir / "save.db", error)) << error;
    ASSERT_TRUE(test::markRestart(dir / "save.db", error)) << error;

    const auto began = std::chrono::steady_clock::now();
    const int exitCode = test::runHeadless(
        fs::path(DOTDUEL_BINARY_DIR) / "dotduel",
        {"--headless", "--autoplay", std::to_string(matches), "--seed", "11", "--rolls", "--lose-rate", "0.3",
         "--data-dir", dir.string(), "--set", "timePage=" + server.url("/time")},
        dir, dir / "out.jsonl", dir / "err.log");
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count();
    const std::string out = test::readText(dir / "out.jsonl");
    const std::string err = test::readText(dir / "err.log");
    EXPECT_EQ(exitCode, 0) << err.substr(err.size() > 4000 ? err.size() - 4000 : 0);
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_EQ(err.find(report), std::string::npos) << report << " reported:\n" << err;

    Json summary;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const Json j = Json::parse(line, nullptr, false);
        if (j.is_object() && !j.contains("match")) summary = j;
    }
    ASSERT_TRUE(summary.is_object()) << out;
    EXPECT_EQ(summary["result"], "ok");
    EXPECT_EQ(summary["matches"], matches);

    const std::optional<test::SaveFile> save = test::readSave(dir / "save.db", error);
    ASSERT_TRUE(save) << error;
    const test::Audit audit = test::audit(*save);
    for (const std::string& v : audit.violations) ADD_FAILURE() << v;
    const test::Books& b = audit.books;
    const auto videos = save->values.find("AnalyticsData");
    const Json record = videos == save->values.end()
                            ? Json()
                            : Json::parse(std::get<std::string>(videos->second), nullptr, false);
    std::cout << "soak: " << summary["matches"] << " matches (" << summary["wins"] << " won, "
              << summary["losses"] << " lost), level " << summary["savedLevel"] << ", " << b.rolls
              << " rolls, " << b.gifts << " gifts, "
              << (record.is_object() ? record.value("RewardDone", 0) : 0) << " videos, gold "
              << summary["gold"] << ", exit " << exitCode << ", " << seconds << " s\n";
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace dd
