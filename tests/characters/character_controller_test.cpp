// The duel character: clip catalogue and shot timing, animation requests with follow-ups, outfits,
// facing, and the fall as a ragdoll into the kill zone.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "characters/character_art.h"
#include "characters/character_controller.h"
#include "characters/character_lobby.h"
#include "characters/object_physic.h"
#include "config/developer_options.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_controller.h"
#include "platform/animation/animator.h"
#include "platform/core/notices.h"
#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_hinge_joint.h"
#include "platform/resources/resources.h"
#include "platform/temp_assets.h"
#include "platform/ui/ui.h"
#include "scenes/character_template.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

// The order matters: it is the order in which a character lists its parts, partSprites() returns
// its sprites by it, and the menu test relies on the head being at index 1.
const std::vector<std::string> kPartNames{"Body",     "Head",     "ArmBack", "LegBack",
                                          "LegFront", "ArmFront", "Bow",     "Arrow"};

class CharacterTest : public ::testing::Test {
protected:
    explicit CharacterTest(headless::TestWorld::Options options = {}) : tw(std::move(options)) {
        // The templates have to be registered before spawn() can instantiate one by name.
        registerCharacterTemplates(world);
    }

    // A character as the board builder makes one: under an anchor at `at`, then initStart.
    CharacterController& spawn(Vec3 at) {
        GameObject& anchor = world.createObject("Anchor");
        // The anchor is moved before the figure is made under it, so the figure already stands at
        // its place when initStart runs.
        anchor.setPosition(at);
        GameObject* o = world.instantiate(kCharacterTemplate, &anchor);
        EXPECT_NE(o, nullptr);
        auto* c = o->getComponent<CharacterController>();
        c->initStart();
        return *c;
    }

    static ObjectPhysic& part(CharacterController& c, const std::string& name) {
        GameObject* bone = c.getBoneByName(name);
        EXPECT_NE(bone, nullptr) << name;
        return *bone->getComponent<ObjectPhysic>();
    }

    // The animator states a character plays over `seconds`, each once, in order.
    std::vector<std::string> statesOver(const Animator& anim, double seconds) {
        std::vector<std::string> seen;
        const double end = world.time().time + seconds;
        while (world.time().time < end) {
            tw.step();
            // Only a repeat of the latest state is skipped, so a figure going from Hit to Win and
            // back to Hit would give three entries. States are sampled once a step.
            if (seen.empty() || seen.back() != anim.currentState()) seen.push_back(anim.currentState());
        }
        return seen;
    }

    // `world` is a reference taken from `tw`, so `tw` has to be declared first.
    headless::TestWorld tw;
    World& world = tw.world();
};

TEST_F(CharacterTest, CataloguesTheControllersClipsAndTimesTheRelease) {
    CharacterController& c = spawn({-3, 0, 0});
    ASSERT_NE(c.anim, nullptr);
    // The animator does not sit on the character's own object but two levels below it, on the
    // first child of the first child.
    EXPECT_EQ(c.parentRigidbody2D, c.gameObject().child(0)->child(0));
    EXPECT_EQ(c.anim, c.parentRigidbody2D->getComponent<Animator>());

    std::vector<std::string> names;
    for (const AnimationClipDuration& entry : c.animationClipDurationList) names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Idle", "Shoot", "Die", "Win", "Hit"}));
    EXPECT_FLOAT_EQ(c.getDurationClipByName("Shoot"), 0.9f);
    EXPECT_FLOAT_EQ(c.getDurationEventClipByName("Shoot", "eventCall"), 0.55f);
    EXPECT_FLOAT_EQ(
        c.getDurationEventClipByName(StaticVar::animationKey::Shoot, StaticVar::eventAnimationKey::eventCall),
        0.55f);

    // Missing names give -1 and an empty entry.
    EXPECT_EQ(c.getDurationClipByName("Jump"), -1);
    // There are two ways to miss: the first clip lacks the event, and the second clip has an event
    // but not one of this name. Both give -1 like an unknown clip.
    EXPECT_EQ(c.getDurationEventClipByName("Idle", "eventCall"), -1);
    EXPECT_EQ(c.getDurationEventClipByName("Shoot", "release"), -1);
    const AnimationClipDuration none = c.getClipByName("Jump");
    EXPECT_EQ(none.name, "");
    EXPECT_EQ(none.length, -1);
    EXPECT_TRUE(none.events.empty());
    EXPECT_EQ(none.clip, nullptr);

    // A controller with two "Shoot" clips, only the second with the event: its time is the one.
    auto shootA = std::make_shared<AnimationClip>("Shoot", 1.0f, WrapMode::once);
    auto shootB = std::make_shared<AnimationClip>(
        "Shoot", 2.0f, WrapMode::once, std::vector<AnimationEvent>{{"other", 0.1f}, {"eventCall", 0.3f}});
    c.anim->setController(std::make_shared<AnimatorController>("Twice", std::vector{shootA, shootB}));
    // Calling this again rebuilds the clip list from the animator's present controller, so the
    // five entries from before become two instead of seven.
    c.loadListObjectPhysic();
    ASSERT_EQ(c.animationClipDurationList.size(), 2u);
    // The event lookup goes on past a clip of the right name that lacks the event, so it finds 0.3
    // in the second one. The two lookups below stop at the first match and give length 1.0 and
    // shootA.
    EXPECT_FLOAT_EQ(c.getDurationEventClipByName("Shoot", "eventCall"), 0.3f);
    EXPECT_FLOAT_EQ(c.getDurationClipByName("Shoot"), 1.0f);
    EXPECT_EQ(c.getClipByName("Shoot").clip, shootA);
}

TEST_F(CharacterTest, ListsItsPartsAndFindsThemByName) {
    CharacterController& c = spawn({-3, 0, 0});
    c.getBoneByName("Bow")->setActive(false);  // inactive parts are still parts
    c.loadListObjectPhysic();

    std::vector<std::string> parts;
    for (ObjectPhysic* p : c.listObjectPhysic) {
        parts.push_back(p->gameObject().name());
        EXPECT_EQ(p->characterController, &c);
        EXPECT_NE(p->body, nullptr);
        EXPECT_NE(p->collider2d, nullptr);
        // Both sides are true for the body and false for the other seven parts: the body is the
        // one the rest hang from, so it has no hinge of its own.
        EXPECT_EQ(p->hingeJoint2d == nullptr, p->gameObject().name() == "Body");
    }
    EXPECT_EQ(parts, kPartNames);
    // The bow's renderers and the arrow's below it are off, so the outfit skips them.
    std::vector<std::string> drawn;
    for (SpriteRenderer* r : c.listSpriteRenderer) drawn.push_back(r->gameObject().name());
    EXPECT_EQ(drawn,
              (std::vector<std::string>{"Body", "Head", "ArmBack", "LegBack", "LegFront", "ArmFront"}));

    EXPECT_EQ(c.getBoneByName("Head")->name(), "Head");
    EXPECT_NE(c.getBoneByName("Head")->getComponent<ObjectPhysic>(), nullptr);
    EXPECT_EQ(c.getBoneByName("Tail"), nullptr);
}

TEST_F(CharacterTest, FollowUpStartsOneClipLengthAfterTheFirstAndANewRequestCancelsIt) {
    CharacterController& hero = spawn({-3, 0, 0});
    Animator& anim = *hero.anim;

    hero.setAnim(&anim, "Hit", false, 0, true, "Idle", true);
    // A request does not show at once but within a few steps, so the clock is read when the state
    // has really changed.
    ASSERT_TRUE(
        tw.stepUntil([&] { return anim.currentState() == "Hit" && hero.animCurrentStatus == "Hit"; }, 5));
    const double hitAt = world.time().time;
    ASSERT_TRUE(tw.stepUntil([&] { return anim.currentState() == "Idle"; }, 120));
    // The follow-up is due one clip length, 0.4 s, plus the slack after the start. The tolerance
    // of 1.5 / 60 is 0.025 s, since the change can only be seen at a step.
    EXPECT_NEAR(world.time().time - hitAt, 0.4 + CharacterController::kFollowUpSlack, 1.5 / 60);
    EXPECT_EQ(hero.animCurrentStatus, "Idle");

    // "Hit" then "Idle", overridden 0.1 s later by "Win": "Idle" never plays.
    hero.setAnim(&anim, "Hit", false, 0, true, "Idle", true);
    tw.stepSeconds(0.1);
    hero.setAnim(&anim, "Win", true);
    // Two seconds reach far beyond the 0.4 s of "Hit", so a follow-up that had survived would
    // appear in the list. "Hit" still comes first because "Win" needs a moment to take over.
    EXPECT_EQ(statesOver(anim, 2.0), (std::vector<std::string>{"Hit", "Win"}));

    // The delay counts after the end of the request's frame.
    hero.setAnim(&anim, "Shoot", false, 0.5f);
    // The two samples lie on either side of the 0.5 s delay: at about 0.45 s the old state still
    // plays, at about 0.55 s the new one does.
    tw.stepSeconds(0.45);
    EXPECT_EQ(anim.currentState(), "Win");
    tw.stepSeconds(0.1);
    EXPECT_EQ(anim.currentState(), "Shoot");

    // A clip the controller lacks: the animator keeps its state, the follow-up comes a frame later.
    hero.setAnim(&anim, "Jump", false, 0, true, "Idle", true);
    EXPECT_TRUE(tw.stepUntil([&] { return anim.currentState() == "Idle"; }, 5));
}

TEST_F(CharacterTest, WrapModeFollowsTheRequestOnTheSharedClip) {
    CharacterController& hero = spawn({-3, 0, 0});
    CharacterController& enemy = spawn({3, 0, 0});
    const auto idle = hero.getClipByName("Idle").clip;
    // Both figures hold the same clip object, which is what lets a request on one of them change
    // the other.
    ASSERT_EQ(idle, enemy.getClipByName("Idle").clip);
    ASSERT_EQ(idle->wrapMode(), WrapMode::loop);

    hero.setAnim(hero.anim, "Idle", false);
    tw.step(2);
    // The loop flag of the request is written into the clip itself, so "Idle" has stopped looping
    // for every figure that plays it until another request sets it again.
    EXPECT_EQ(idle->wrapMode(), WrapMode::once);
    tw.stepSeconds(2);  // played once, it holds its end
    EXPECT_TRUE(hero.anim->finished());
    EXPECT_TRUE(enemy.getClipByName("Idle").clip->wrapMode() == WrapMode::once);

    enemy.setAnim(enemy.anim, "Hit", true);
    tw.step(2);
    EXPECT_EQ(enemy.getClipByName("Hit").clip->wrapMode(), WrapMode::loop);
}

// A point ahead of the figure (the arrow's tip) lies on the side it faces.
float facing(CharacterController& c) {
    // The point goes through the scales of all parents, so mirroring the figure flips the sign:
    // positive means it faces right, negative left.
    GameObject* arrow = c.getBoneByName("Arrow");
    return arrow->transformPoint({0.9f, 0, 0}).x - arrow->position().x;
}

TEST_F(CharacterTest, FacesTheMiddleFromEitherSide) {
    struct Case {
        float x;
        bool faceRight;
    };
    // The middle itself counts as the right side: at x = -0.01 the figure faces right, at exactly
    // 0 it faces left.
    for (const Case& k : {Case{-3, true}, Case{-0.01f, true}, Case{0, false}, Case{3, false}}) {
        CharacterController& c = spawn({k.x, 1, 0});
        tw.step();
        EXPECT_EQ(facing(c) > 0, k.faceRight) << "at x = " << k.x;
        // The first child keeps its scale of 1 even in a mirrored figure, so the turn has to be
        // made elsewhere.
        EXPECT_EQ(c.gameObject().child(0)->localScale(), (Vec3{1, 1, 1}));
    }
    // Asked again after a move, it turns the figure.
    CharacterController& c = spawn({-3, 1, 0});
    c.gameObject().setPosition({2, 1, 0});
    // The move from -3 to 2 crosses the middle, so a figure that faced right has to face left
    // after this call.
    CharacterController::loadLocalScale(&c.gameObject());
    EXPECT_LT(facing(c), 0);
}

// Sprite of every part of the figure, by part name.
std::vector<SpriteRef> partSprites(CharacterController& c) {
    std::vector<SpriteRef> out;
    for (const std::string& name : kPartNames) {
        GameObject* bone = c.getBoneByName(name);
        // A part that is gone leaves a null in its place, so the indices still match kPartNames.
        out.push_back(bone ? bone->child(0)->getComponent<SpriteRenderer>()->sprite : nullptr);
    }
    return out;
}

TEST_F(CharacterTest, WearsTheOutfitOfItsSideFromTheResourceStore) {
    CharacterController& hero = spawn({-3, 0, 0});
    Resources& res = world.resources();
    const auto folderSprites = [&](int folder) {
        std::vector<SpriteRef> out;
        for (const std::string& name : kPartNames)
            out.push_back(res.loadSprite("Characters/" + std::to_string(folder) + "/" + name));
        return out;
    };
    EXPECT_EQ(partSprites(hero), folderSprites(1));  // the template starts in "Normal"

    hero.skinId = "SkinRank5_2";
    hero.setCharacterSkin();
    // The skin id is looked up in the table of the figure's side: "SkinRank5_2" leads to folder 11
    // here, and "SkinEnemy_6" to folder 18 once isEnemy is set below.
    EXPECT_EQ(partSprites(hero), folderSprites(11));

    CharacterController& enemy = spawn({3, 0, 0});
    // The side has to be set before the outfit is asked for, since it decides which table the id
    // is looked up in.
    enemy.isEnemy = true;
    enemy.skinId = "SkinEnemy_6";
    enemy.setCharacterSkin();
    EXPECT_EQ(partSprites(enemy), folderSprites(18));

    // An id of the other side's table is no outfit: nothing changes.
    enemy.skinId = "SkinRank1_1";
    enemy.setCharacterSkin();
    EXPECT_EQ(partSprites(enemy), folderSprites(18));
}

// Holds the assets folder, so it exists before the world that reads it.
struct PartialAssets {
    test::TempDir dir;
};

// Bases are built from left to right and destroyed in reverse. Swapped, assets() would receive a
// folder that is not built yet, and the folder would be deleted while the world still stands.
class PartialOutfitTest : private PartialAssets, public CharacterTest {
protected:
    // It is static because it runs before the CharacterTest base exists; its result is the
    // argument for that base.
    static headless::TestWorld::Options assets(const test::TempDir& dir) {
        const fs::path src = fs::path(DOTDUEL_SOURCE_DIR) / "assets";
        // This also makes "Characters", which the copy of folder 1 needs as an existing parent.
        fs::create_directories(dir.path() / "Characters" / "2");
        fs::copy(src / "Animations", dir.path() / "Animations", fs::copy_options::recursive);
        // Folder 1 is copied whole because the template starts in that outfit; its sprites are the
        // ones that must survive the change to folder 2.
        fs::copy(src / "Characters" / "1", dir.path() / "Characters" / "1", fs::copy_options::recursive);
        fs::copy(src / "Characters" / "2" / "Head.svg", dir.path() / "Characters" / "2" / "Head.svg");
        return test::withAssets(dir.path());
    }
    PartialOutfitTest() : CharacterTest(assets(dir)) {}
};

TEST_F(PartialOutfitTest, AMissingSpriteKeepsTheOneTheRendererHas) {
    CharacterController& hero = spawn({-3, 0, 0});
    const std::vector<SpriteRef> before = partSprites(hero);
    hero.skinId = "SkinRank1_1";  // folder 2 holds only the head
    hero.setCharacterSkin();
    const std::vector<SpriteRef> after = partSprites(hero);
    for (std::size_t i = 0; i < kPartNames.size(); ++i) {
        ASSERT_NE(after[i], nullptr);
        if (kPartNames[i] == "Head")
            EXPECT_EQ(after[i], world.resources().loadSprite("Characters/2/Head"));
        else
            EXPECT_EQ(after[i], before[i]) << kPartNames[i];
    }
}

TEST_F(CharacterTest, DiesOnceAndFallsAsARagdollThatHoldsTogether) {
    CharacterController& once = spawn({3, 0, 0});
    // The second figure stands 8 units higher at the same x, so the two can be compared after the
    // same push without getting in each other's way.
    CharacterController& twice = spawn({3, 8, 0});
    tw.step(3);
    const Vec3 bodyBefore = once.getBoneByName("Body")->position();

    once.die({1500, 1200}, "Head");
    twice.die({1500, 1200}, "Head");
    // The repeated call must do nothing, or the push would be applied a second time and the speeds
    // compared below would differ.
    twice.die({1500, 1200}, "Head");
    PhysicsWorld& physics = world.system<PhysicsWorld>();
    for (CharacterController* c : {&once, &twice}) {
        EXPECT_TRUE(c->isDie);
        EXPECT_FALSE(c->anim->enabled());
        for (ObjectPhysic* p : c->listObjectPhysic) {
            EXPECT_EQ(physics.layer(p->gameObject()), CharacterController::kFallenLayer);
            EXPECT_EQ(p->body->bodyType(), BodyType::dynamic);
            EXPECT_FLOAT_EQ(p->body->gravityScale(), CharacterController::kFallenGravityScale);
            if (p->hingeJoint2d) {
                EXPECT_TRUE(p->hingeJoint2d->enabled());
            }
        }
    }
    tw.step();
    // The mirrored figure starts falling from the pose it stood in.
    EXPECT_LT(Vec3::distance(once.getBoneByName("Body")->position(), bodyBefore), 0.1f);
    // Speeds are read one step after the push, as the force acts through the physics step. Both
    // figures got the same push, so any excess in the second would come from its extra call.
    const Vec2 v = part(once, "Head").body->linearVelocity();
    const Vec2 w = part(twice, "Head").body->linearVelocity();
    EXPECT_GT(v.x, 1);             // thrown to the right
    EXPECT_NEAR(w.x, v.x, 1e-3f);  // and only once
    EXPECT_NEAR(w.y, v.y, 1e-3f);

    std::vector<float> heights;
    // Start heights are noted for each part, because the parts begin at different heights and each
    // one has to drop by more than 1 unit.
    for (ObjectPhysic* p : once.listObjectPhysic) heights.push_back(p->gameObject().position().y);
    tw.stepSeconds(2.5);
    for (std::size_t i = 0; i < once.listObjectPhysic.size(); ++i) {
        ObjectPhysic* p = once.listObjectPhysic[i];
        EXPECT_LT(p->gameObject().position().y, heights[i] - 1) << p->gameObject().name();
        if (HingeJoint2D* hinge = p->hingeJoint2d) {
            EXPECT_TRUE(hinge->connected());
            // The two anchors are the same joint seen from either part. A gap under 0.05 units
            // after 2.5 s of falling means that the limbs have not drifted apart.
            EXPECT_LT((hinge->worldAnchor() - hinge->connectedWorldAnchor()).length(), 0.05f)
                << p->gameObject().name();
        }
    }
    // The animator stays off: a later request changes nothing.
    once.setAnim(once.anim, "Win", true);
    tw.step(3);
    EXPECT_FALSE(once.anim->enabled());
}

TEST_F(CharacterTest, WithoutTheNamedPartTheFallHasNoPush) {
    CharacterController& c = spawn({-3, 0, 0});
    tw.step();
    c.die({1500, 1200}, "Tail");
    tw.step();
    EXPECT_TRUE(c.isDie);
    // The same force on the head gave more than 1 in the test above. A little sideways speed is
    // allowed, since the hinges pull on the head as the figure falls.
    EXPECT_LT(std::fabs(part(c, "Head").body->linearVelocity().x), 0.5f);
}

TEST_F(CharacterTest, KeyDDropsEveryFigureOnlyWithTheDeveloperFlag) {
    CharacterController& hero = spawn({-3, 0, 0});
    CharacterController& enemy = spawn({3, 0, 0});
    tw.step();
    // The release of the key is what triggers the drop, and the flag is still off here, so nothing
    // may happen.
    tw.releaseKey(Key::D);
    tw.step(2);
    EXPECT_FALSE(hero.isDie);
    EXPECT_FALSE(enemy.isDie);

    world.system<DeveloperOptions>().enabled = true;
    tw.releaseKey(Key::D);
    tw.step(2);
    EXPECT_TRUE(hero.isDie);
    EXPECT_TRUE(enemy.isDie);
    EXPECT_LT(part(hero, "Body").body->linearVelocity().x, 0);  // pushed left
}

TEST_F(CharacterTest, FallenPartsReachingTheKillZoneAreDestroyed) {
    // The zone lies at y = -4, below the figures spawned at y = 0, so falling parts must pass into
    // it.
    buildBordelDestroy(world, nullptr, {0, -4, 0}, {40, 1});
    CharacterController& c = spawn({-3, 0, 0});
    GameObject* root = &c.gameObject();
    // The id is kept because the pointer is no use once the object is destroyed, while world.get()
    // then answers null.
    const ObjectId rootId = root->id();
    tw.step();
    c.die({0, 0}, "Body");
    // Each destroyed part also leaves the character's list, so an empty list means that the whole
    // figure has reached the zone. The limit is 300 steps.
    ASSERT_TRUE(tw.stepUntil([&] { return c.listObjectPhysic.empty(); }, 60 * 5));
    for (const std::string& name : kPartNames) EXPECT_EQ(c.getBoneByName(name), nullptr) << name;
    EXPECT_TRUE(c.listSpriteRenderer.empty());
    EXPECT_NE(world.get(rootId), nullptr);  // the character itself stays until the board is cleared

    // Dressing and dying again touch nothing that is gone; clearing the board then is clean.
    c.skinId = "SkinRank2_1";
    c.setCharacterSkin();
    c.die({1, 1}, "Head");
    root->destroy();
    tw.step();
    EXPECT_EQ(world.get(rootId), nullptr);
}

TEST_F(CharacterTest, AFigureClearedWhileItsPartsFallLeavesNothingBehind) {
    buildBordelDestroy(world, nullptr, {0, -4, 0}, {40, 1});
    tw.step();
    PhysicsWorld& physics = world.system<PhysicsWorld>();
    // The counts are taken after the zone is built and one step has run, so the figure is all that
    // is added to them afterwards.
    const std::size_t bodies = physics.bodyCount();
    const std::size_t objects = world.objectCount();

    CharacterController& c = spawn({-3, 0, 0});
    c.getBoneByName("Bow")->setActive(false);  // a part whose components never woke
    c.loadListObjectPhysic();
    tw.step();
    c.die({0, 0}, "Body");
    // The figure is cleared in the middle of its fall on purpose, with some parts already
    // destroyed and others still joined by hinges.
    tw.stepSeconds(1.2);  // the legs are gone, the rest still falls
    // Destroying the parent removes the anchor that spawn() made too; otherwise the object count
    // would stay one too high.
    c.gameObject().parent()->destroy();
    tw.step();
    EXPECT_EQ(world.objectCount(), objects);
    EXPECT_EQ(physics.bodyCount(), bodies);
    EXPECT_EQ(physics.jointCount(), 0u);
}

TEST_F(CharacterTest, MenuFigureListsItsSpritesAndAsksTheShopToDressIt) {
    int dressed = 0;
    Notices::Subscription shop =
        world.system<Notices>().subscribe<LobbyFigureEnabled>([&](const LobbyFigureEnabled&) { ++dressed; });
    GameObject* o = world.instantiate(kCharacterLobbyTemplate);
    ASSERT_NE(o, nullptr);
    auto* lobby = o->getComponent<CharacterLobby>();
    EXPECT_EQ(lobby->listSpriteRenderer.size(), kPartNames.size());
    EXPECT_EQ(dressed, 1);
    EXPECT_EQ(o->getComponentInChildren<ObjectPhysic>(true), nullptr);  // no physics on the menu

    StaticVar::changeSkin(lobby->listSpriteRenderer, "SkinRank4_1", false);
    EXPECT_EQ(lobby->listSpriteRenderer[1]->sprite, world.resources().loadSprite("Characters/5/Head"));
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(dressed, 2);

    shop.cancel();  // no shop: enabling dresses nothing
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(dressed, 2);
    tw.step();
    EXPECT_EQ(lobby->listSpriteRenderer.size(), kPartNames.size());
    EXPECT_EQ(world.get(lobby->view.root)->getComponent<Animator>()->currentState(), "Idle");
}

}  // namespace
}  // namespace dd
