#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "characters/character_controller.h"
#include "config/static_var.h"
#include "duel/duel_scene_fixture.h"
#include "levels/map_solver.h"
#include "support/pointer_drag.h"
#include "support/ui_taps.h"

namespace dd {
namespace {

// Every shipped level as a returning player meets it in the game scene: the solver's stroke, drawn
// by pointer alone, is taken move for move, and the duel opens with every dot on the hero.
// The campaign is played in shards, each from the menu, so no one test runs long on a loaded machine.
constexpr int kShards = 4;

struct EveryLevel : test::DuelScene, ::testing::WithParamInterface<int> {
    // Play from the menu, as the player does: the menu makes way for the first board.
    void playFromTheMenu() {
        tw.stepSeconds(1.5);  // start-up: menu music, outfit, the daily check finds no web clock
        GameObject* play = w.find("PlayButton");
        ASSERT_NE(play, nullptr);
        test::tap(tw, *play);
        ASSERT_TRUE(
            tw.stepUntil([&] { return gc->match().isCreateMap() && !gc->menuPanel->activeSelf(); }, 60 * 3));
    }

    // The head starts the board may give: the map's bonus + 1, with the outfit's talent if it fires.
    static std::vector<int> headStarts(const MapData& map, const std::string& skin) {
        const auto found = std::find(StaticVar::SkinId.begin(), StaticVar::SkinId.end(), skin);
        const int talent = found == StaticVar::SkinId.end()
                               ? StaticVar::SkinTalentBonus[0]
                               : StaticVar::SkinTalentBonus[found - StaticVar::SkinId.begin()];
        return {map.bonus + 1, map.bonus + 1 + talent};
    }

    void drawStroke(const std::vector<int>& path) {
        std::vector<Vec2> points;
        for (const int id : path) points.push_back(screenOf(dot(id)));
        test::dragThrough(tw, points, 1);  // a frame on each dot: no other dot comes in reach
    }
    // The hero's arrow leaves the bow once both strengths are settled.
    bool heroShot() const { return gc->arrowPos->childCount() > 0; }
};

TEST_P(EveryLevel, TheSolversStrokeByPointerBringsEveryDotToTheHero) {
    finishTutorial();  // a returning player may start anywhere
    ASSERT_NO_FATAL_FAILURE(playFromTheMenu());
    const int perShard = (kLastMapId + kShards) / kShards;
    const int first = GetParam() * perShard;
    for (int level = first; level <= std::min(kLastMapId, first + perShard - 1); ++level) {
        SCOPED_TRACE("level index " + std::to_string(level));
        if (level > 0) {  // Play built the first
            ASSERT_NO_FATAL_FAILURE(build(level));
        }
        settle();  // the talent roll has had its say
        const MapData& map = *gc->board().map();
        ASSERT_EQ(map.level, level);
        const int head = gc->match().hero().HP;
        const auto starts = headStarts(map, gc->match().hero().skinId);
        EXPECT_NE(std::find(starts.begin(), starts.end(), head), starts.end()) << head;

        const StrokeSolution solution = solveStroke(map);
        ASSERT_EQ(solution.status, SolveStatus::Solved);
        drawStroke(solution.path);
        EXPECT_EQ(gc->stroke().path(), solution.path);
        ASSERT_TRUE(gc->stroke().complete());

        ASSERT_TRUE(tw.stepUntil([&] { return heroShot(); }, 60 * 30));
        EXPECT_EQ(gc->match().hero().HP, head + map.dotCount());
        EXPECT_EQ(gc->playerCharacter()->HP, gc->match().hero().HP);
        EXPECT_GE(gc->match().hero().HP, gc->match().enemy().HP);
    }
}

INSTANTIATE_TEST_SUITE_P(Campaign, EveryLevel, ::testing::Range(0, kShards));

}  // namespace
}  // namespace dd
