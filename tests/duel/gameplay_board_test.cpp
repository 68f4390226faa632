/*
 * Checks what a duel board looks like once a level has been built: which map is loaded, how its
 * dots and guide lines appear on the grid, and what strength each side starts with. Most tests
 * call build() with a zero-based level index, then compare the scene's views and the match state
 * with the map data or with literal values. Where the opening bonus matters, the test steps the
 * scene until it lands, and settle() lets the effects run out before the next case. Several tests
 * build repeatedly in one scene, so state left by an earlier case is part of what they exercise.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "characters/character_controller.h"
#include "config/save_game.h"
#include "duel/templates_list.h"
#include "duel_scene_fixture.h"
#include "levels/map_data.h"
#include "support/floating_texts.h"

namespace dd {
namespace {

using test::DuelScene;

// Smallest turn between two headings in degrees, whatever full turns they differ by. For 350 and
// 10 the raw gap is 340, and the shorter way round is 360 - 340 = 20.
float angleDifference(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

using test::shownText;
using test::textOf;

// Past the last map the level number keeps growing while the map stays the same: index kLastMapId
// + 200 still loads "Phone", yet map->level must read kLastMapId + 200.
TEST_F(DuelScene, LevelIndexSelectsTheMapAndTheRecordKeepsTheIndex) {
    const std::pair<int, const char*> cases[] = {{0, "Line"},
                                                 {55, "Robot"},
                                                 {56, "Web"},
                                                 {57, "Shirt"},
                                                 {kLastMapId, "Phone"},
                                                 {kLastMapId + 1, "Phone"},
                                                 {kLastMapId + 200, "Phone"}};
    for (const auto& [level, name] : cases) {
        // The first argument is the level to record, the second the map to load; only the second
        // is capped.
        const auto map = gc->loadMapData(level, std::min(level, StaticVar::LevelMax));
        ASSERT_TRUE(map) << level;
        EXPECT_EQ(map->mapName, name) << level;
        EXPECT_EQ(map->level, level);
    }
    EXPECT_FALSE(gc->loadMapData(3, kLastMapId + 1));  // no catalogue entry

    build(kLastMapId + 1);
    EXPECT_EQ(gc->board().map()->mapName, "Phone");
    EXPECT_EQ(gc->board().level(), kLastMapId + 1);
    // The label counts from one, so index kLastMapId + 1 reads kLastMapId + 2.
    EXPECT_EQ(gc->levelInGame->text, "Lv." + std::to_string(kLastMapId + 2));
}

TEST_F(DuelScene, BoardShowsTheMapsDotsGuideLinesAndStrengths) {
    Tutorial::instance->setTutorial(0);  // the tutorial now waits at step 1, a ready board
    build(8);
    const MapData& map = *gc->board().map();
    const TemplatesList& t = *TemplatesList::instance;
    // The colour index picks sprites out of the template lists below, so a bad value has to stop
    // the test before it is used as a subscript.
    ASSERT_GE(gc->board().colorIndex, 0);
    ASSERT_LT(gc->board().colorIndex, static_cast<int>(t.dotLargeActive.size()));

    // Keyed by grid position, so each of the 11 x 11 cells can be classed as blue, black or empty,
    // and a dot drawn on the wrong cell fails as surely as a missing one.
    std::set<std::pair<int, int>> blue, black;
    for (const BlueDot& d : map.listBlueDot) blue.insert({d.x, d.y});
    for (const BlackDot& d : map.listBlackDot) black.insert({d.x, d.y});
    for (int y = 1; y <= 11; ++y) {
        for (int x = 1; x <= 11; ++x) {
            GameObject* cell = gc->getTransformPoint(x, y);
            ASSERT_TRUE(cell);
            const CellView* view = cellView(cell);
            ASSERT_TRUE(view);
            const bool isBlue = blue.count({x, y}) != 0, isBlack = black.count({x, y}) != 0;
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            EXPECT_FALSE(part(view->marker)->activeSelf());
            EXPECT_EQ(part(view->black.visual)->activeSelf(), isBlack);
            EXPECT_EQ(part(view->blue.visual)->activeSelf(), isBlue);
            EXPECT_EQ(cell->getComponent<Image>()->sprite,
                      isBlue || isBlack ? gc->circleImage : gc->circleImageNoColor);
            if (isBlue || isBlack) {
                const DotView& shown = isBlue ? view->blue : view->black;
                EXPECT_TRUE(part(shown.rest)->activeSelf());
                EXPECT_FALSE(part(shown.lit)->activeSelf());
                // The lit sprite is checked while still hidden: it must already carry the board's
                // colour, from the large set for blue dots and the small set for black ones.
                EXPECT_EQ(imageAt(shown.lit)->sprite,
                          (isBlue ? t.dotLargeActive : t.dotSmallActive)[gc->board().colorIndex]);
            }
        }
    }
    // Cells are addressed from the bottom-left: x grows to the right, y upwards.
    EXPECT_LT(gc->getPosPoint(1, 1).x, gc->getPosPoint(2, 1).x);
    EXPECT_LT(gc->getPosPoint(1, 1).y, gc->getPosPoint(1, 2).y);
    // Coordinates run from 1 to 11; 0 and 12 lie outside the grid and must give no cell.
    EXPECT_FALSE(gc->getTransformPoint(0, 1) || gc->getTransformPoint(1, 12) || gc->getTransformPoint(12, 1));

    GameObject* guides = part(gc->views.board.guideLines);
    // Child i is compared with segment i below, so the counts must match first and the lines must
    // stand in the map's segment order.
    ASSERT_EQ(guides->childCount(), static_cast<int>(map.listStraightSegment.size()));
    for (int i = 0; i < guides->childCount(); ++i) {
        const StraightSegment& s = map.listStraightSegment[i];
        const Vec2 a = dot(s.a), b = dot(s.b);
        GameObject* line = guides->child(i);
        const Vec2 at = line->position().xy();
        EXPECT_NEAR(at.x, a.x, 1e-4f);
        EXPECT_NEAR(at.y, a.y, 1e-4f);
        const RectTransform* rect = line->getComponent<RectTransform>();
        // A line's width is 100 units per world unit, measured between the centres of its two
        // dots.
        EXPECT_NEAR(rect->size.x, 100 * (b - a).length(), 1e-3f);
        EXPECT_EQ(rect->size.y, 12);
        // Compared as headings, because atan2 gives -180 to 180 while the line may report the same
        // direction a full turn away.
        EXPECT_LT(angleDifference(line->eulerAngles().z, std::atan2(b.y - a.y, b.x - a.x) * kRadToDeg),
                  1e-2f);
    }
    EXPECT_EQ(part(gc->views.board.strokeLines)->childCount(), 0);
    EXPECT_FALSE(dragLine()->activeSelf());
    EXPECT_EQ(imageAt(gc->views.board.dragLine)->sprite, t.lineDotActive[gc->board().colorIndex]);

    // Hero: the map's head start plus one; enemy: one more than the dots on the board.
    EXPECT_EQ(gc->match().hero().HP, 1);
    EXPECT_EQ(gc->match().enemy().HP, 5 + 6 + 1);
    for (int side = 0; side < 2; ++side) {
        EXPECT_TRUE(part(status(side).group)->activeSelf());
        EXPECT_EQ(imageAt(status(side).hpBar)->fillAmount, 1);
        EXPECT_EQ(textAt(status(side).level), side == 0 ? "Lv.1" : "Lv.12");
    }
    EXPECT_EQ(gc->stickPos->position(), (Vec3{0, 3.8f, 0}));
    EXPECT_EQ(gc->levelInGame->text, "Lv.9");
    EXPECT_EQ(gc->match().hero().skinId, "Normal");
    // Any skin from the enemy list is accepted; the test does not depend on which one was picked.
    EXPECT_NE(
        std::find(StaticVar::SkinEnemyId.begin(), StaticVar::SkinEnemyId.end(), gc->match().enemy().skinId),
        StaticVar::SkinEnemyId.end());
    EXPECT_TRUE(UIController::instance->pauseButtonGameplay->activeSelf());

    settle();
    EXPECT_EQ(Tutorial::instance->checkTutorial(""), 2);  // step 1 marked once the board is ready
}

TEST_F(DuelScene, HeadStartOfTheMapRaisesTheHero) {
    // Sums are spelled out as head start + 1 for the hero and the two dot counts + 1 for the
    // enemy: level 30 gives 4 against 16, level 55 gives 7 against 32.
    const struct { int level, player, enemy; } cases[] = {{30, 3 + 1, 7 + 8 + 1}, {55, 6 + 1, 18 + 13 + 1}};
    for (const auto& c : cases) {
        build(c.level);
        EXPECT_EQ(gc->match().hero().HP, c.player) << c.level;
        EXPECT_EQ(gc->match().enemy().HP, c.enemy) << c.level;
        settle();
    }
}

TEST_F(DuelScene, SecondLevelAlwaysShowsTheOutfitTalent) {
    const std::pair<const char*, int> outfits[] = {{"Normal", 1}, {"SkinRank5_2", 3}};
    for (const auto& [outfit, bonus] : outfits) {
        SCOPED_TRACE(outfit);
        SaveGame::instance->setKey(outfit, "CharacterSkinChoose");
        build(1);
        ASSERT_EQ(gc->match().hero().HP, 1);
        // The bonus arrives some steps after the board, so the test waits for the strength to
        // change, giving up after 120. Stopping at that moment also catches the floating texts
        // while they are still shown.
        ASSERT_TRUE(tw.stepUntil([&] { return gc->match().hero().HP != 1; }, 120));
        EXPECT_EQ(gc->match().hero().HP, 1 + bonus);
        EXPECT_EQ(gc->playerCharacter()->HP, 1 + bonus) << "the hero is as strong as its label says";
        EXPECT_EQ(textAt(status(kHeroSide).level), "Lv." + std::to_string(1 + bonus));
        const GameObject* large = shownText(*gc->textEffectPool, "GreenTextLarge");
        const GameObject* plus = shownText(*gc->textEffectPool, "GreenText");
        ASSERT_TRUE(large && plus);
        EXPECT_EQ(textOf(large->child(0))->text, "+" + std::to_string(bonus) + " talent bonus!");
        EXPECT_EQ(textOf(plus->child(0))->text, "+" + std::to_string(bonus));
        EXPECT_FALSE(gc->rewardDamagePanel->activeSelf());
        settle();
        // The floating texts went back to their pool.
        EXPECT_FALSE(shownText(*gc->textEffectPool, "GreenTextLarge"));
    }
}

// The offer is the margin of the oldest defeat that qualifies, being on the level played and by
// less than four. With {4, 9, 7} then {4, 9, 8} the margins are 2 and 1, so the offer is 2. A
// second defeat is needed before anything is offered.
TEST_F(DuelScene, TwoNarrowDefeatsOpenTheDamageOfferInsteadOfTheTalent) {
    const struct {
        const char* name;
        std::vector<PlayRecord> history;
        int level;
        int offer;  // 0: no offer
    } cases[] = {
        {"oldest qualifying defeat counts", {{4, 9, 7}, {4, 9, 8}}, 4, 2},
        {"offer replaces the sure talent", {{1, 9, 7}, {1, 9, 8}}, 1, 2},
        {"one defeat is not enough", {{4, 9, 8}}, 4, 0},
        {"margins of four or more", {{4, 9, 5}, {4, 10, 5}}, 4, 0},
        {"defeats on another level", {{3, 9, 8}, {3, 9, 7}}, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is shared by all cases, so an open panel or remembered defeats would otherwise
        // carry over into the next one.
        gc->rewardDamagePanel->setActive(false);
        gc->damageOffer() = {};  // no defeats and no bonus on offer
        for (const PlayRecord& defeat : c.history) gc->damageOffer().recordDefeat(defeat);
        build(c.level);
        settle();
        EXPECT_EQ(gc->rewardDamagePanel->activeSelf(), c.offer != 0);
        EXPECT_EQ(gc->damageOffer().bonus(), c.offer);
        if (c.offer) {
            EXPECT_EQ(textAt(gc->views.rewards.damage.text),
                      "Watch a video to get " + std::to_string(c.offer) + " damage bonus.");
            EXPECT_EQ(gc->match().hero().HP, 1);  // no talent on such an attempt
        }
        // Building the board and making the offer must leave the recorded defeats as they were.
        EXPECT_EQ(gc->damageOffer().history(), c.history);
    }
}

TEST_F(DuelScene, RebuildingClearsThePreviousBoard) {
    const BoardView& board = gc->views.board;
    const auto showsADot = [&](const CellView& cell) {
        return part(cell.black.visual)->activeSelf() || part(cell.blue.visual)->activeSelf();
    };
    // The stroke below starts on dot 4, which the tutorial would refuse.
    finishTutorial();
    build(8);
    press(dot(4));
    moveTo(dot(3));
    release();
    ASSERT_EQ(part(board.strokeLines)->childCount(), 1);
    w.createObject("Arrow", gc->arrowPos);

    build(0);
    const MapData& map = *gc->board().map();
    // The grid itself survives a rebuild at 121 cells; what changes is which of them show a dot.
    ASSERT_EQ(board.cells.size(), 11u * 11u);
    const auto shownCells = std::count_if(board.cells.begin(), board.cells.end(), showsADot);
    EXPECT_EQ(shownCells, map.dotCount());
    EXPECT_EQ(part(board.guideLines)->childCount(), 2);
    EXPECT_EQ(part(board.strokeLines)->childCount(), 0);
    EXPECT_FALSE(dragLine()->activeSelf());
    EXPECT_TRUE(gc->stroke().path().empty() && gc->stroke().collected().empty());
    EXPECT_EQ(gc->board().blueCells().size(), 3u);
    EXPECT_EQ(gc->board().blackCells().size(), 2u);
    EXPECT_EQ(gc->arrowPos->childCount(), 0);
    // Each anchor: its status group and this attempt's character only.
    ASSERT_TRUE(gc->playerCharacter());
    // The exact list is compared, so a character left over from level 8 would fail here, as would
    // a changed order.
    EXPECT_EQ(
        part(status(kHeroSide).anchor)->children(),
        (std::vector<GameObject*>{part(status(kHeroSide).group), &gc->playerCharacter()->gameObject()}));

    // Clearing an empty board twice leaves it empty.
    gc->clearMap();
    gc->clearMap();
    tw.step();
    EXPECT_FALSE(gc->match().isCreateMap());
    EXPECT_TRUE(std::none_of(board.cells.begin(), board.cells.end(), showsADot));
    EXPECT_EQ(part(board.guideLines)->childCount(), 0);
    EXPECT_FALSE(part(status(kHeroSide).group)->activeSelf());
    // The status group is hidden but stays attached, so one child remains once the enemy's
    // character is gone.
    EXPECT_EQ(part(status(kEnemySide).anchor)->childCount(), 1);
}

TEST_F(DuelScene, LinesReachFromTheirFirstPointToTheSecond) {
    const struct {
        Vec2 a, b;
        float width, angle;
    } cases[] = {{{0, 0}, {0, 1}, 100, 90}, {{1, 0}, {0, 0}, 100, 180}, {{0, 0}, {3, -4}, 500, -53.1301f}};
    for (const auto& c : cases) {
        GameObject* line =
            gc->drawLineTwoPoint(c.a, c.b, gc->lineGrayObject, part(gc->views.board.guideLines), true);
        ASSERT_TRUE(line);
        EXPECT_NEAR(line->getComponent<RectTransform>()->size.x, c.width, 1e-3f);
        EXPECT_EQ(line->getComponent<RectTransform>()->size.y, 12);
        // A reported 306.87 and an expected -53.13 differ by a full turn, which counts as no
        // difference.
        EXPECT_LT(angleDifference(line->eulerAngles().z, c.angle), 1e-2f);
        // The line sits at its first point and turns about it, so swapping the two points moves it
        // as well as reversing it.
        EXPECT_EQ(line->position(), (Vec3{c.a.x, c.a.y, 0}));
    }
}

}  // namespace
}  // namespace dd
