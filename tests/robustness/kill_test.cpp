// The game binary plays itself (rolling whenever it can, watching every video, claiming the calendar
// and the gift) and is SIGKILLed at random moments, as a crash or a flat battery would end it. After
// every kill the save must pass SQLite's integrity check and account for all it holds: the ledger
// the test adds to the save (see save_ledger.h) is committed with the game's own writes, so each
// gold change, outfit, calendar day and level can be traced to its cause.
//
// DOTDUEL_KILLS sets how many kills (a few by default); DOTDUEL_KILL_SEED picks another run's choices
// (a fixed one by default, printed with every run, so a red run replays); scripts/long_runs.sh runs
// the long version.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/json.h"
#include "robustness/run_length.h"
#include "robustness/save_ledger.h"
#include "support/child_process.h"
#include "support/loopback_http_server.h"

namespace dd {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long long kFirstDay = 1623916800;  // 17 June 2021, 08:00 UTC
constexpr int kKillsPerSave = 8;             // then a fresh save
constexpr int kLongestLifeMs = 5000;         // of a run before its kill
constexpr int kFinalMatches = 2;             // played to the end after a save's last kill
constexpr long kDefaultSeed = 20210617;

struct Figures {
    int kills = 0;   // SIGKILLs sent to a running game
    int missed = 0;  // the game had ended by itself before its kill (a failure)
    int saves = 0;   // fresh saves started
    int starts = 0;  // game starts
    int matches = 0;
    std::vector<std::string> violations;
    test::Books reached;  // summed over the saves as their last starts left them
};

// Fresh saves, each played by one game start after another until its kills are used.
class SigkillDuringPlay : public ::testing::Test {
protected:
    SigkillDuringPlay()
        : seed_(static_cast<std::uint64_t>(test::envCount("DOTDUEL_KILL_SEED", kDefaultSeed))),
          random_(seed_) {
        std::cout << "kill test: seed " << seed_ << " (DOTDUEL_KILL_SEED replays it)\n";
    }

    // One game start on the save in `dir`: killed after `lifeMs` when given, else played to its end.
    void start(const fs::path& dir, std::optional<int> lifeMs) {
        const fs::path save = dir / "save.db";
        std::string error;
        ASSERT_TRUE(test::markRestart(save, error)) << error;
        // The web clock moves on a day now and then, so the calendar has dates old and new to refuse
        // and to pay.
        day_ += std::uniform_int_distribution<int>(0, 1)(random_);
        server_.route("/time", {200, "<input type=\"hidden\" name=\"stamp\" value=\"" +
                                         std::to_string(kFirstDay + 86400LL * day_) + "\">"});
        const double loseRate = std::uniform_int_distribution<int>(0, 2)(random_) * 0.3;
        std::vector<std::string> args{"--headless",
                                      "--autoplay",
                                      lifeMs ? "100000" : std::to_string(kFinalMatches),
                                      "--seed",
                                      std::to_string(random_() % 1000000),
                                      "--rolls",
                                      "--lose-rate",
                                      std::to_string(loseRate),
                                      "--data-dir",
                                      dir.string(),
                                      "--set",
                                      "timePage=" + server_.url("/time")};
        ++figures_.starts;
        // Each start's output is kept beside the save, for a look when a check fails.
        const std::string name = "start-" + std::to_string(figures_.starts);
        const fs::path out = dir / (name + ".out");
        const fs::path err = dir / (name + ".err");
        const int missedBefore = figures_.missed;
        test::HeadlessChild game(fs::path(DOTDUEL_BINARY_DIR) / "dotduel", args, dir, out, err);
        ASSERT_TRUE(game.started());
        if (lifeMs) {
            const auto deadline = Clock::now() + std::chrono::milliseconds(*lifeMs);
            while (!game.ended() && Clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            (game.kill() ? figures_.kills : figures_.missed) += 1;
        }
        const bool ended = !lifeMs || figures_.missed > missedBefore;
        const int exitCode = game.wait();
        std::string context = "kill seed " + std::to_string(seed_) + ", start " +
                              std::to_string(figures_.starts) +
                              (lifeMs ? ", killed after " + std::to_string(*lifeMs) + " ms:" : ":");
        for (const std::string& a : args) context += " " + a;
        // A game meant to play on that ends by itself is stuck or failed; the last one must end well.
        if (ended) {
            EXPECT_TRUE(!lifeMs && exitCode == 0) << context << ": ended with " << exitCode << "\n"
                                                  << test::readText(out) << test::readText(err);
        }
        check(dir, out, context);
    }

    // The save after a start, against its ledger and against what the game reported before it ended.
    void check(const fs::path& dir, const fs::path& out, const std::string& context) {
        std::string error;
        const std::optional<test::SaveFile> save = test::readSave(dir / "save.db", error);
        ASSERT_TRUE(save) << context << ": " << error;
        const test::Audit audit = test::audit(*save);
        lastBooks_ = audit.books;
        std::vector<std::string> found = audit.violations;

        // A match line is printed after its result was committed: its gold was written in this start
        // and its level is still saved.
        std::vector<long long> goldThisStart;
        for (auto r = save->ledger.rbegin(); r != save->ledger.rend() && !r->key.empty(); ++r)
            if (r->key == "Gold" && r->value) goldThisStart.push_back(std::get<long long>(*r->value));
        std::optional<Json> last;
        std::istringstream lines(test::readText(out));
        for (std::string line; std::getline(lines, line);) {
            const Json j = Json::parse(line, nullptr, false);
            if (j.is_object() && j.contains("match")) {
                last = j;
                ++figures_.matches;
            }
        }
        if (last) {
            const long long gold = (*last)["gold"].get<long long>();
            if (std::find(goldThisStart.begin(), goldThisStart.end(), gold) == goldThisStart.end())
                found.push_back("the reported gold " + std::to_string(gold) + " was never committed");
            const auto level = save->values.find("LevelCampaign");
            if (level == save->values.end() ||
                std::get<long long>(level->second) < (*last)["savedLevel"].get<long long>())
                found.push_back("the reported level " + (*last)["savedLevel"].dump() + " is lost");
        }
        for (const std::string& v : found) {
            ADD_FAILURE() << context << ": " << v << "\n  (save kept in " << dir.string() << ")";
            figures_.violations.push_back(v);
        }
    }

    const std::uint64_t seed_;
    std::mt19937_64 random_;
    test::LoopbackHttpServer server_;
    int day_ = 0;
    Figures figures_;
    test::Books lastBooks_;
};

TEST_F(SigkillDuringPlay, EveryKilledSaveIsSoundAndAccountsForWhatItHolds) {
    SCOPED_TRACE("kill seed " + std::to_string(seed_) + " (DOTDUEL_KILL_SEED replays it)");
    const long kills = test::envCount("DOTDUEL_KILLS", 5);
    const auto began = Clock::now();
    std::uniform_int_distribution<int> life(0, kLongestLifeMs);
    for (long done = 0; done < kills && !HasFatalFailure();) {
        const fs::path dir = fs::temp_directory_path() / ("dotduel-kill-" + std::to_string(::getpid()) + "-" +
                                                          std::to_string(figures_.saves++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string error;
        ASSERT_TRUE(test::installLedger(dir / "save.db", error)) << error;
        for (int k = 0; k < kKillsPerSave && done < kills && !HasFatalFailure(); ++k, ++done)
            start(dir, life(random_));
        if (!HasFatalFailure()) start(dir, std::nullopt);
        test::Books& r = figures_.reached;
        r.rolls += lastBooks_.rolls;
        r.gifts += lastBooks_.gifts;
        r.calendarOutfits += lastBooks_.calendarOutfits;
        r.tripleGold += lastBooks_.tripleGold;
        r.levelsSaved += lastBooks_.levelsSaved;
        if (!HasFailure()) fs::remove_all(dir);
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - began).count();
    std::cout << "kill test: " << figures_.kills << " kills (" << figures_.missed
              << " runs ended before their kill), " << figures_.saves << " fresh saves, " << figures_.starts
              << " game starts, " << figures_.matches << " matches reported, " << figures_.violations.size()
              << " violations, " << seconds << " s\n"
              << "kill test reached: " << figures_.reached.rolls << " rolls, " << figures_.reached.gifts
              << " gifts, " << figures_.reached.calendarOutfits << " calendar outfits, "
              << figures_.reached.tripleGold << " triple-video gold, " << figures_.reached.levelsSaved
              << " levels saved\n";
    RecordProperty("kills", figures_.kills);
    RecordProperty("violations", static_cast<int>(figures_.violations.size()));
}

}  // namespace
}  // namespace dd
