// A level whose catalogue entry or map fails the level checks is never built: one log line, the
// notice on the menu, and the player stays there (or is brought back there from a won level).
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "config/level_carrier.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/headless/test_world.h"
#include "platform/resources/settings.h"
#include "platform/temp_assets.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"
#include "scenes/scenes.h"
#include "support/pointer_drag.h"
#include "tutorial/tutorial.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

const fs::path kShipped = DOTDUEL_SOURCE_DIR "/assets";

// The first map with its black dot 2 on blue dots 4 and 5, which the map does not have.
const char* const kBrokenMap = R"({
  "MapID": 0,
  "MapName": "Line",
  "MapText": "...........-...........-...........-...........-...........-.1.2.1.2.1.-...........-...........-...........-...........-...........-",
  "BlueDot": [{"x": 2, "y": 6, "id": 1}, {"x": 6, "y": 6, "id": 2}, {"x": 10, "y": 6, "id": 3}],
  "BlackDot": [{"x": 4, "y": 6, "id": 1, "Point": [1, 2]}, {"x": 8, "y": 6, "id": 2, "Point": [4, 5]}],
  "StraightSegment": ["1-2", "2-3"]
})";

// A row of three blue dots the format allows but the designers' checks fault: no "BlackDot"
// section and a grid picture that shows none of the dots.
const char* const kRoughMap = R"({
  "MapID": 0,
  "MapName": "Rough",
  "MapText": "...........-...........-...........-...........-...........-...........-...........-...........-...........-...........-...........-",
  "BlueDot": [{"x": 2, "y": 6, "id": 1}, {"x": 6, "y": 6, "id": 2}, {"x": 10, "y": 6, "id": 3}],
  "StraightSegment": ["1-2", "2-3"]
})";

// The shipped assets (linked) with a catalogue of our own: `edit` changes the shipped one, and the
// map folder holds the shipped maps, the broken one and the rough one.
fs::path assetsWith(const test::TempDir& dir, const std::function<void(Json& catalogue)>& edit) {
    for (const auto& entry : fs::directory_iterator(kShipped))
        if (entry.path().filename() != "Data")
            fs::create_directory_symlink(entry.path(), dir.path() / entry.path().filename());
    for (const auto& map : fs::directory_iterator(kShipped / "Data" / "MapText")) {
        fs::create_directories(dir.path() / "Data" / "MapText");
        fs::create_symlink(map.path(), dir.path() / "Data" / "MapText" / map.path().filename());
    }
    test::writeText(dir.path() / "Data" / "MapText" / "Map_Broken.json", kBrokenMap);
    test::writeText(dir.path() / "Data" / "MapText" / "Map_Rough.json", kRoughMap);
    Json catalogue = Json::parse(test::readFile(kShipped / "Data" / "MapData.json"));
    edit(catalogue);
    test::writeText(dir.path() / "Data" / "MapData.json", catalogue.dump());
    return dir.path();
}

// The game scene on those assets, at the menu.
struct Scene {
    explicit Scene(const std::function<void(Json&)>& edit) : tw(test::withAssets(assetsWith(assets, edit))) {
        Settings::of(tw.world()).set("timePage", "http://127.0.0.1:1/");  // no web clock in these runs
        registerGameScenes(tw.world());
        tw.world().scenes().loadScene("Gameplay");
        tw.step(2);
        gc = GameplayController::instance;
        ui = UIController::instance;
    }
    bool onTheMenu() const {
        return gc->menuPanel->activeInHierarchy() && !gc->inGamePanel->activeInHierarchy() &&
               !gc->inLevel() && !gc->match().isCreateMap() && gc->board().blueCells().empty();
    }
    std::string notice() const {
        return ui->noticationTextPanel->activeSelf() ? ui->noticationText->text : "<no notice>";
    }

    test::TempDir assets;
    headless::TestWorld tw;
    GameplayController* gc = nullptr;
    UIController* ui = nullptr;
};

TEST(UnplayableLevel, PlayOnALevelThatFailsItsChecksKeepsThePlayerOnTheMenu) {
    const struct {
        const char* name;
        std::function<void(Json&)> edit;
    } cases[] = {
        {"a black dot on blue dots that do not exist", [](Json& c) { c[0]["NameID"] = "Map_Broken"; }},
        {"a negative bonus", [](Json& c) { c[0]["Bonus"] = -1; }},
        {"a bonus no map can hold", [](Json& c) { c[0]["Bonus"] = INT_MAX; }},
        {"a map file that is not there", [](Json& c) { c[0]["NameID"] = "Map_Missing"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c.edit);
        ASSERT_TRUE(scene.onTheMenu());
        const std::size_t errors = log::errorCount();
        scene.gc->play();
        scene.tw.stepSeconds(2);
        EXPECT_EQ(log::errorCount() - errors, 1u);
        EXPECT_EQ(scene.notice(), "Level 1 cannot be played.");
        EXPECT_TRUE(scene.onTheMenu());
        EXPECT_FALSE(scene.gc->levelInGame->gameObject().activeInHierarchy());
    }
}

TEST(UnplayableLevel, AWonLevelWhoseNextFailsItsChecksLeadsBackToTheMenu) {
    Scene scene([](Json& c) { c[1]["NameID"] = "Map_Broken"; });
    Tutorial::instance->setTutorial(StaticVar::maxTutorialStep);
    scene.gc->play();
    scene.tw.stepSeconds(1);
    ASSERT_TRUE(scene.gc->match().isCreateMap()) << "the first level is sound";
    scene.gc->win();
    ASSERT_TRUE(scene.tw.stepUntil([&] { return scene.gc->winPanel->activeInHierarchy(); }, 60 * 10));

    const std::size_t errors = log::errorCount();
    scene.gc->nextMap();
    scene.tw.stepSeconds(2);
    EXPECT_EQ(log::errorCount() - errors, 1u);
    EXPECT_EQ(LevelCarrier::instance->level, 1) << "the win still counts";
    EXPECT_EQ(scene.notice(), "Level 2 cannot be played.");
    EXPECT_TRUE(scene.onTheMenu());
    EXPECT_FALSE(scene.ui->pauseButtonGameplay->activeInHierarchy());
    EXPECT_FALSE(scene.ui->blackBG->activeInHierarchy()) << "the menu is not left dimmed";
}

TEST(UnplayableLevel, ALevelOnlyTheDesignersChecksFaultIsBuiltAndWonFromDotOne) {
    Scene scene([](Json& c) { c[0]["NameID"] = "Map_Rough"; });
    const std::size_t errors = log::errorCount();
    scene.gc->play();
    ASSERT_TRUE(scene.tw.stepUntil([&] { return scene.gc->match().isCreateMap(); }, 60 * 3));
    EXPECT_EQ(log::errorCount() - errors, 0u);
    EXPECT_EQ(scene.gc->board().map()->mapName, "Rough");
    ASSERT_EQ(scene.gc->board().blueCells().size(), 3u);
    scene.tw.stepSeconds(1.5);  // the talent roll has had its say
    const int head = scene.gc->match().hero().HP;

    // A new player's stroke, from dot 1 along the row, by pointer.
    std::vector<Vec2> points;
    for (int id = 1; id <= 3; ++id) {
        const Vec3 at = scene.gc->blueDotCell(id)->position();
        const Vec3 px = scene.gc->mainCam->worldToScreenPoint({at.x, at.y, 0});
        points.push_back({px.x, px.y});
    }
    test::dragThrough(scene.tw, points, 1);
    EXPECT_EQ(scene.gc->stroke().path(), (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(scene.gc->stroke().complete());
    ASSERT_TRUE(scene.tw.stepUntil([&] { return scene.gc->arrowPos->childCount() > 0; }, 60 * 30));
    EXPECT_EQ(scene.gc->match().hero().HP, head + 3);
    EXPECT_EQ(scene.gc->match().enemy().HP, 4) << "one strength per dot and one more";
}

}  // namespace
}  // namespace dd
