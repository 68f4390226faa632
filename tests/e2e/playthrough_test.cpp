// The whole game as a player meets it: the game binary plays itself from the loading screen by
// pointer alone (--autoplay), and what it leaves behind (its match lines, the save, the analytics
// sink) is checked against the game's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "config/static_var.h"
#include "platform/core/json.h"
#include "platform/store/key_value_store.h"
#include "support/child_process.h"
#include "support/loopback_http_server.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

constexpr long long kNow = 1623916800;  // 17 June 2021, 08:00 UTC, as the time page tells it

// Payouts and prices a player meets in the first levels.
constexpr int kStartGold = 200;
constexpr int kWinGold = 100;
constexpr int kLossGold = 30;
constexpr int kFirstRoll = 300;
constexpr int kFirstDay = 200;
constexpr int kSecondDay = 500;

struct Autoplayed {
    int exitCode = -1;
    std::vector<Json> matches;
    Json summary;
    std::string output;
    fs::path data;
};

// One autoplay of the game binary on a fresh save, with the web clock on a loopback page.
class Playthrough : public ::testing::Test {
protected:
    Playthrough() {
        server.route("/time",
                     {200, "<input type=\"hidden\" name=\"stamp\" value=\"" + std::to_string(kNow) + "\">"});
    }
    ~Playthrough() override {
        std::error_code ec;
        for (const fs::path& dir : folders_) fs::remove_all(dir, ec);
    }

    // `saved` writes the save the player comes back to; without it the save is fresh.
    Autoplayed play(std::vector<std::string> args, const std::function<void(KeyValueStore&)>& saved = {}) {
        const fs::path data =
            fs::temp_directory_path() /
            ("dotduel-playthrough-" + std::to_string(::getpid()) + "-" + std::to_string(folders_.size()));
        fs::remove_all(data);
        fs::create_directories(data);
        folders_.push_back(data);
        if (saved) {
            const auto store = KeyValueStore::open(data / "save.db");
            saved(*store);
            store->flush();
        }
        return playOn(data, std::move(args));
    }

    // The game started again on the save an earlier run left.
    Autoplayed playOn(const fs::path& data, std::vector<std::string> args) {
        Autoplayed run;
        run.data = data;
        args.insert(args.end(), {"--headless", "--data-dir", run.data.string(), "--set",
                                 "timePage=" + server.url("/time")});
        run.exitCode = test::runHeadless(fs::path(DOTDUEL_BINARY_DIR) / "dotduel", args, run.data,
                                         run.data / "out.jsonl", run.data / "err.log");
        run.output = test::readText(run.data / "out.jsonl");
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);) {
            const Json j = Json::parse(line, nullptr, false);
            if (j.is_discarded()) continue;
            (j.contains("match") ? run.matches.push_back(j) : void(run.summary = j));
        }
        return run;
    }

    static std::vector<std::string> events(const Autoplayed& run) {
        std::vector<std::string> names;
        std::istringstream lines(test::readText(run.data / "analytics.jsonl"));
        for (std::string line; std::getline(lines, line);) names.push_back(Json::parse(line)["event"]);
        return names;
    }

    static std::string errors(const Autoplayed& run) { return test::readText(run.data / "err.log"); }

    test::LoopbackHttpServer server;

private:
    std::vector<fs::path> folders_;
};

TEST_F(Playthrough, ANewPlayerWalksTheTutorialAndWinsTheFirstTenLevels) {
    const Autoplayed run = play({"--autoplay", "10", "--seed", "1", "--refuse-videos"});
    ASSERT_EQ(run.exitCode, 0) << run.output << errors(run);
    ASSERT_EQ(run.matches.size(), 10u);
    EXPECT_EQ(run.summary["result"], "ok");
    EXPECT_EQ(run.summary["tutorialDone"], true);
    EXPECT_EQ(run.summary["errorsLogged"], 0);

    // Each result shows the level just played, paid, still saved where it stands; Continue saves the
    // next one. After the first win the tutorial rolls an outfit and claims the calendar's first day.
    int gold = kStartGold;
    for (std::size_t i = 0; i < run.matches.size(); ++i) {
        SCOPED_TRACE("match " + std::to_string(i + 1));
        const Json& m = run.matches[i];
        EXPECT_EQ(m["level"], static_cast<int>(i));
        EXPECT_EQ(m["won"], true);
        EXPECT_GE(m["hero"], m["enemy"]);
        if (i == 1) gold += kFirstDay - kFirstRoll;
        gold += kWinGold;
        EXPECT_EQ(m["gold"], gold);
        EXPECT_EQ(m["savedLevel"], static_cast<int>(i));
    }

    const auto store = KeyValueStore::open(run.data / "save.db");
    EXPECT_EQ(store->getInt("LevelCampaign"), 10);
    EXPECT_EQ(store->getInt("Gold"), gold);
    EXPECT_TRUE(store->hasKey("IsDoneTurtorial"));
    // Steps 0..11 marked, the record's spare entries untouched.
    std::vector<std::string> steps;
    std::istringstream record(store->getString("Turtorial").value_or(""));
    for (std::string step; std::getline(record, step, ',');) steps.push_back(step);
    ASSERT_GT(steps.size(), 12u);
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], i < 12 ? "1" : "0") << "entry " << i;

    // The first two matches and what lies between them, in the order the events are sent.
    const std::vector<std::string> firstTwo{
        "A1_OpenGame_01",   "B_PlayWinLv_001", "A4_CountPlayDone", "A4_PlayWin",      "B1_WinPhase1",
        "A3_RollOutffit",   "A6_EarnDaily_1",  "A1_DoneTutorial",  "B_PlayWinLv_002", "A5_Play02LvOneSession",
        "A4_CountPlayDone", "A4_PlayWin",      "B1_WinPhase1"};
    const std::vector<std::string> sent = events(run);
    ASSERT_GE(sent.size(), firstTwo.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + static_cast<long>(firstTwo.size())),
              firstTwo);
}

// Play instead of the shop: the tutorial stays at its shop step, and with it the rule that a stroke
// starts on dot 1, on every level.
TEST_F(Playthrough, APlayerWhoSkipsTheShopHintStillWinsEveryLevel) {
    const Autoplayed run = play({"--autoplay", "10", "--seed", "1", "--refuse-videos", "--skip-shop-hint"});
    ASSERT_EQ(run.exitCode, 0) << run.output << errors(run);
    ASSERT_EQ(run.matches.size(), 10u);
    EXPECT_EQ(run.summary["tutorialDone"], false);
    for (std::size_t i = 0; i < run.matches.size(); ++i) {
        EXPECT_EQ(run.matches[i]["won"], true) << "level index " << i;
        EXPECT_EQ(run.matches[i]["gold"], kStartGold + kWinGold * static_cast<int>(i + 1));
    }
    EXPECT_EQ(KeyValueStore::open(run.data / "save.db")->getInt("LevelCampaign"), 10);
}

// A player who skipped the shop quits after five levels and comes back: the tutorial goes on where it
// was, at the shop's hint, with the level, the gold and the outfits kept. Following the hints this
// time, the player rolls, claims the first day and finishes the tutorial.
TEST_F(Playthrough, APlayerWhoSkippedTheShopAndQuitFindsTheTutorialWhereTheyLeftIt) {
    const std::vector<std::string> args{"--seed", "1", "--refuse-videos"};
    std::vector<std::string> first{"--autoplay", "5", "--skip-shop-hint"};
    first.insert(first.end(), args.begin(), args.end());
    const Autoplayed before = play(first);
    ASSERT_EQ(before.exitCode, 0) << before.output << errors(before);
    EXPECT_EQ(before.summary["tutorialDone"], false);
    const int gold = kStartGold + 5 * kWinGold;
    EXPECT_EQ(before.summary["gold"], gold);
    EXPECT_EQ(before.summary["savedLevel"], 5);

    std::vector<std::string> second{"--autoplay", "1"};
    second.insert(second.end(), args.begin(), args.end());
    const Autoplayed after = playOn(before.data, second);
    ASSERT_EQ(after.exitCode, 0) << after.output << errors(after);
    EXPECT_NE(errors(after).find("resuming it at step 6"), std::string::npos) << errors(after);
    ASSERT_EQ(after.matches.size(), 1u);
    EXPECT_EQ(after.matches[0]["level"], 5);
    EXPECT_EQ(after.matches[0]["won"], true);
    EXPECT_EQ(after.summary["tutorialDone"], true);
    EXPECT_EQ(after.summary["gold"], gold - kFirstRoll + kFirstDay + kWinGold);
    const auto store = KeyValueStore::open(after.data / "save.db");
    EXPECT_EQ(store->getInt("LevelCampaign"), 6);
    const std::string owned = store->getString("CharacterSkinUnlock").value_or("");
    EXPECT_EQ(owned.rfind("Normal,", 0), 0u) << owned;
    EXPECT_EQ(std::count(owned.begin(), owned.end(), ','), 1) << owned;
    EXPECT_EQ(store->getString("CharacterSkinChoose"), owned.substr(owned.find(',') + 1));
}

// Left at any step past the first levels, the tutorial resumes where the player can finish it: from
// each, two matches by the hints end it (the steps of a match, then the shop, the roll, the calendar).
TEST_F(Playthrough, ATutorialResumedAtAnyStepCanBeFinished) {
    for (int done = 0; done < StaticVar::maxTutorialStep; ++done) {
        SCOPED_TRACE("steps 0.." + std::to_string(done) + " done");
        const Autoplayed run =
            play({"--autoplay", "2", "--seed", "1", "--refuse-videos"}, [done](KeyValueStore& save) {
                std::string record;
                for (int i = 0; i < StaticVar::tutorialEntries; ++i)
                    record += std::string(i ? "," : "") + (i <= done ? "1" : "0");
                save.setString("Turtorial", record);
                save.setInt("LevelCampaign", 4);
                save.setInt("Gold", 600);
            });
        EXPECT_EQ(run.exitCode, 0) << run.output << errors(run);
        EXPECT_NE(errors(run).find("resuming it at step"), std::string::npos) << errors(run);
        EXPECT_EQ(run.summary["tutorialDone"], true) << run.output;
        EXPECT_EQ(KeyValueStore::open(run.data / "save.db")->getInt("LevelCampaign"), 6);
    }
}

// Defeats pay their consolation and replay the level; a win moves on. The damage offer that narrow
// defeats bring is turned down.
TEST_F(Playthrough, DefeatsPayLessAndReplayTheLevel) {
    const Autoplayed run = play({"--autoplay", "14", "--seed", "3", "--refuse-videos", "--lose-rate", "0.5"});
    ASSERT_EQ(run.exitCode, 0) << run.output << errors(run);
    ASSERT_EQ(run.matches.size(), 14u);
    int losses = 0;
    for (std::size_t i = 1; i < run.matches.size(); ++i) {
        SCOPED_TRACE("match " + std::to_string(i + 1));
        const Json& before = run.matches[i - 1];
        const Json& m = run.matches[i];
        const bool won = m["won"];
        losses += !won;
        EXPECT_EQ(m["level"], before["level"].get<int>() + (before["won"].get<bool>() ? 1 : 0));
        if (i > 1) {  // the tutorial's roll and calendar sit between the first two
            EXPECT_EQ(m["gold"].get<int>() - before["gold"].get<int>(), won ? kWinGold : kLossGold);
        }
        EXPECT_EQ(won, m["hero"].get<int>() >= m["enemy"].get<int>());
    }
    EXPECT_GT(losses, 0);
}

// Back on a new date, the player presses Play before the calendar opens over the board: they claim
// the day, wait for the calendar to close and only then draw.
TEST_F(Playthrough, AReturningPlayerClaimsTheCalendarOverTheBoardBeforeDrawing) {
    const Autoplayed run =
        play({"--autoplay", "1", "--seed", "1", "--refuse-videos"}, [](KeyValueStore& save) {
            save.setString("Turtorial", "1,1,1,1,1,1,1,1,1,1,1,1");
            save.setInt("IsDoneTurtorial", 0);
            save.setInt("Gold", 1000);
            save.setInt("LevelCampaign", 5);
            save.setInt("CountEarnDaily", 0);
            save.setString("DateEarnDaily", "16:06:2021");
        });
    ASSERT_EQ(run.exitCode, 0) << run.output << errors(run);
    ASSERT_EQ(run.matches.size(), 1u);
    EXPECT_EQ(run.matches[0]["won"], true);
    const auto store = KeyValueStore::open(run.data / "save.db");
    EXPECT_EQ(store->getInt("CountEarnDaily"), 1);
    EXPECT_EQ(store->getInt("Gold"), 1000 + kSecondDay + kWinGold);
    EXPECT_EQ(store->getInt("LevelCampaign"), 6);
}

// With every outfit owned the shop offers no roll, however much gold there is: the player stops
// going there and plays.
TEST_F(Playthrough, APlayerWhoOwnsEveryOutfitStopsGoingToTheShop) {
    const Autoplayed run =
        play({"--autoplay", "2", "--seed", "1", "--refuse-videos", "--rolls"}, [](KeyValueStore& save) {
            save.setString("Turtorial", "1,1,1,1,1,1,1,1,1,1,1,1");
            save.setInt("IsDoneTurtorial", 0);
            save.setInt("Gold", 100000);
            save.setInt("CountEarnDaily", 6);  // the calendar done
            std::string owned;
            for (std::string_view id : StaticVar::SkinId)
                owned += (owned.empty() ? "" : ",") + std::string(id);
            save.setString("CharacterSkinUnlock", owned);
        });
    ASSERT_EQ(run.exitCode, 0) << run.output << errors(run);
    ASSERT_EQ(run.matches.size(), 2u);
    EXPECT_EQ(run.summary["gold"], 100000 + 2 * kWinGold) << run.output;
}

TEST_F(Playthrough, ASeededRunPlaysTheSameTwice) {
    const std::vector<std::string> args{"--autoplay", "6", "--seed", "7", "--lose-rate", "0.4"};
    const Autoplayed first = play(args);
    const Autoplayed second = play(args);
    ASSERT_EQ(first.exitCode, 0) << first.output << errors(first);
    EXPECT_EQ(second.output, first.output);
}

}  // namespace
}  // namespace dd
