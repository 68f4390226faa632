#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "characters/character_art.h"
#include "characters/character_controller.h"
#include "characters/object_physic.h"
#include "duel/stage_framing.h"
#include "duel_scene_fixture.h"
#include "levels/map_solver.h"
#include "platform/animation/animation_controller.h"
#include "platform/animation/animation_system.h"
#include "platform/physics/physics_collider.h"
#include "platform/ui/ui_layout.h"
#include "support/pointer_drag.h"
#include "support/screen_shapes.h"

namespace dd {
namespace {

using test::kLandscape;
using test::kPortraitPhone;
using test::kTablet;
using test::kTallPhone;

struct DuelCase {
    test::WindowShape shape;
    int level;
    bool heroWins;
};
// Wins and defeats on every shape, over boards of a few sizes.
constexpr DuelCase kDuels[] = {
    {kPortraitPhone, 0, true}, {kPortraitPhone, 2, false}, {kTallPhone, 12, true}, {kTallPhone, 30, false},
    {kTablet, 44, true},       {kTablet, 5, false},        {kLandscape, 20, true}, {kLandscape, 2, false},
};

std::string nameOf(const DuelCase& c) {
    return std::to_string(c.shape.width) + "x" + std::to_string(c.shape.height) + " level index " +
           std::to_string(c.level) + (c.heroWins ? " won" : " lost");
}

// A box on the screen, in pixels.
struct PixelBox {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    void add(Vec2 p) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    bool overlaps(const PixelBox& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};

// The duel on the real game scene, on a screen of a chosen shape: one short stroke on a board, the
// hero's strength set so that the stroke wins or loses as the case asks.
struct Stage : test::DuelScene {
    void SetUp() override {
        finishTutorial();
        gc->menuPanel->setActive(false);  // as Play leaves it: the result panels open over the stage
    }

    // A hurried duel is tapped as the finger lifts and plays at the hurried pace.
    void startDuel(const DuelCase& c, bool hurried = false) {
        w.input().setScreenSize(c.shape.width, c.shape.height);
        ASSERT_NO_FATAL_FAILURE(DuelScene::startDuel(c.level, c.heroWins));
        if (!hurried) return;
        hurryTap();
        ASSERT_FLOAT_EQ(w.time().timeScale, DuelHurry::kPace);
    }
    bool resultOpen() const { return gc->winPanel->activeSelf() || gc->lostPanel->activeSelf(); }
    CameraView cameraView() const {
        return {gc->mainCam->gameObject().position().xy(), gc->mainCam->orthographicSize};
    }

    Vec2 screen() const {
        return {static_cast<float>(w.input().screenWidth()), static_cast<float>(w.input().screenHeight())};
    }
    StageBox inView() const {
        const Camera& cam = *gc->mainCam;
        return visibleBox({cam.gameObject().position().xy(), cam.orthographicSize}, screen());
    }
    float groundTop() const {
        const GameObject& ground = *part(gc->views.stage.ground);
        return ground.position().y + ground.getComponent<BoxCollider2D>()->size().y / 2;
    }

    // The corners of a body part's drawing, in the world.
    static std::array<Vec3, 4> artCorners(const GameObject& bone) {
        const character_art::PartCanvas* canvas = character_art::part(bone.name());
        if (!canvas) return {};
        return {bone.transformPoint({canvas->left, canvas->bottom, 0}),
                bone.transformPoint({canvas->right, canvas->bottom, 0}),
                bone.transformPoint({canvas->left, canvas->top, 0}),
                bone.transformPoint({canvas->right, canvas->top, 0})};
    }
    // The joint and the far end of a body part: the line its collider is built around.
    std::array<Vec3, 2> boneLine(const GameObject& bone) {
        const auto controller = w.system<AnimationSystem>().controller(character_art::kController);
        const SkeletonPart* part = controller ? controller->part(bone.name()) : nullptr;
        const Vec2 tip = part ? part->tip : Vec2{};
        return {bone.position(), bone.transformPoint({tip.x, tip.y, 0})};
    }

    PixelBox pixels(const std::array<Vec3, 4>& corners) const {
        PixelBox box;
        for (const Vec3& c : corners) box.add(gc->mainCam->worldToScreenPoint(c).xy());
        return box;
    }
    static PixelBox pixels(const GameObject& element) {
        PixelBox box;
        if (const std::optional<ScreenRect> r = ui_layout::screenRect(element))
            for (float u : {0.0f, 1.0f})
                for (float v : {0.0f, 1.0f}) box.add(r->corner(u, v));
        return box;
    }
};

TEST_F(Stage, TheFallenFigureLandsOnTheGroundAndStaysInViewUntilTheResult) {
    for (const bool hurried : {false, true})
        for (const DuelCase& c : kDuels) {
            SCOPED_TRACE(nameOf(c) + (hurried ? " hurried" : ""));
            ASSERT_NO_FATAL_FAILURE(startDuel(c, hurried));
            const CameraView board = cameraView();
            CharacterController* fallen = c.heroWins ? gc->enemyCharacter() : gc->playerCharacter();
            ASSERT_TRUE(tw.stepUntil([&] { return fallen->isDie; }, 60 * 20));

            int frames = 0;
            bool kept = true;
            ASSERT_TRUE(tw.stepUntil(
                [&] {
                    // Each bone with room for its drawing around it (a head's is a ball of 0.2 on it).
                    StageBox view = inView();
                    view.left += 0.25f;
                    view.right -= 0.25f;
                    view.bottom += 0.25f;
                    view.top -= 0.25f;
                    const float ground = groundTop();
                    for (ObjectPhysic* part : fallen->listObjectPhysic) {
                        const GameObject& bone = part->gameObject();
                        // A bone's collider is as thick as the bone around this line.
                        for (const Vec3& p : boneLine(bone)) {
                            if (!view.contains(p.xy())) {
                                ADD_FAILURE() << bone.name() << " out of view at frame " << frames << ": "
                                              << p.x << ", " << p.y;
                                kept = false;
                            }
                            if (p.y < ground - 0.05f) {
                                ADD_FAILURE() << bone.name() << " under the ground at frame " << frames
                                              << ": " << p.y << " against " << ground;
                                kept = false;
                            }
                        }
                    }
                    ++frames;
                    return resultOpen() || !kept;
                },
                60 * 15));
            EXPECT_TRUE(kept);
            EXPECT_EQ(gc->match().isWin(), c.heroWins);
            // Still there under the panel: the figure lies in the stage, not in the pit below it.
            EXPECT_EQ(fallen->listObjectPhysic.size(), character_art::kParts.size());
            EXPECT_LT(cameraView().orthographicSize, board.orthographicSize)
                << "the camera came in on the stage";

            // The next board is played in the board's view again.
            ASSERT_NO_FATAL_FAILURE(leaveResult());
            EXPECT_EQ(cameraView().centre, board.centre);
            EXPECT_FLOAT_EQ(cameraView().orthographicSize, board.orthographicSize);
            EXPECT_EQ(gc->stickPos->position(), gc->views.stage.boardStand);
        }
}

// From the first arrow to the result panel, the two status boxes, the damage text rising over the
// target's and either figure's bow and nocked arrow (the winner raises them over his head) never
// cover one another.
TEST_F(Stage, LabelsDamageTextAndBowsStayApartThroughTheDuel) {
    for (const DuelCase& c : kDuels) {
        SCOPED_TRACE(nameOf(c));
        ASSERT_NO_FATAL_FAILURE(startDuel(c));
        ASSERT_TRUE(tw.stepUntil([&] { return gc->arrowPos->childCount() > 0; }, 60 * 20));

        bool apart = true;
        int damageShown = 0;
        ASSERT_TRUE(tw.stepUntil(
            [&] {
                struct Shown {
                    std::string what;
                    int figure;  // the side whose figure draws it; -1 for the labels and texts
                    PixelBox box;
                };
                std::vector<Shown> shown;
                for (int side : {kHeroSide, kEnemySide}) {
                    const std::string who = side == kHeroSide ? "hero's " : "enemy's ";
                    shown.push_back({who + "status", -1, pixels(*part(status(side).box))});
                    for (const char* name : {"Bow", "Arrow"})
                        if (GameObject* bone = gc->character(side)->getBoneByName(name))
                            shown.push_back({who + name, side, pixels(artCorners(*bone))});
                }
                for (GameObject* instance : gc->textEffectPool->find("RedText")->children())
                    if (instance->activeSelf()) {
                        shown.push_back({"damage text", -1, pixels(*instance->child(0))});
                        ++damageShown;
                    }
                // A bow and its own arrow are drawn together.
                for (std::size_t i = 0; i < shown.size(); ++i)
                    for (std::size_t j = i + 1; j < shown.size(); ++j)
                        if ((shown[i].figure < 0 || shown[i].figure != shown[j].figure) &&
                            shown[i].box.overlaps(shown[j].box)) {
                            ADD_FAILURE() << shown[i].what << " covers " << shown[j].what;
                            apart = false;
                        }
                return resultOpen() || !apart;
            },
            60 * 15));
        EXPECT_TRUE(apart);
        EXPECT_GT(damageShown, 0) << "the damage was shown";
        ASSERT_NO_FATAL_FAILURE(leaveResult());
    }
}

// Every collected dot that lands shows a "+1" over the hero's status; a stream of them stands apart,
// each at a place of its own.
TEST_F(Stage, TheCollectedDotsPointsShowApart) {
    for (const int level : {20, 44}) {
        SCOPED_TRACE("level index " + std::to_string(level));
        ASSERT_NO_FATAL_FAILURE(build(level));
        settle();
        const MapData& map = *gc->board().map();
        const int head = gc->match().hero().HP;
        const StrokeSolution solution = solveStroke(map);
        ASSERT_EQ(solution.status, SolveStatus::Solved);
        std::vector<Vec2> points;
        for (const int id : solution.path) points.push_back(screenOf(dot(id)));
        test::dragThrough(tw, points, 1);
        ASSERT_TRUE(gc->stroke().complete());

        const GameObject& greens = *gc->textEffectPool->find("GreenText");
        int mostAtOnce = 0;
        bool apart = true;
        ASSERT_TRUE(tw.stepUntil(
            [&] {
                std::vector<Vec3> shown;
                for (const GameObject* instance : greens.children())
                    if (instance->activeSelf() && instance->child(0)->getComponent<Text>()->text == "+1")
                        shown.push_back(instance->position());
                for (std::size_t i = 0; i < shown.size(); ++i)
                    for (std::size_t j = i + 1; j < shown.size(); ++j)
                        if (Vec3::distance(shown[i], shown[j]) < 0.3f) {
                            ADD_FAILURE() << "two +1 on one spot: " << shown[i].x << ", " << shown[i].y;
                            apart = false;
                        }
                mostAtOnce = std::max(mostAtOnce, static_cast<int>(shown.size()));
                return gc->arrowPos->childCount() > 0 || !apart;
            },
            60 * 30));
        EXPECT_TRUE(apart);
        EXPECT_GE(mostAtOnce, 3) << "the points came as a stream";
        EXPECT_EQ(gc->match().hero().HP, head + map.dotCount());
    }
}

}  // namespace
}  // namespace dd
