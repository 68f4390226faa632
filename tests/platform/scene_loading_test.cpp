/*
 * Drives the scene manager through headless frames and checks what each kind of load does to the
 * object tree. A load or unload is a request: the tree stays as it is until tw.step() runs, so the
 * tests register scenes, ask, step, then look. Recorder components write their hooks to the shared
 * log, which shows the order of wake-up and teardown. Ids are stored before a step that destroys
 * their objects, since pointers to them would dangle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/life_recorder.h"
#include "platform/resources/resources.h"
#include "platform/temp_assets.h"

namespace dd {
namespace {

using test::Recorder;
using Log = std::vector<std::string>;

// Kept across loads; notes the load's progress in every update, as the loading screen reads it.
class ProgressWatcher : public Component {
public:
    std::shared_ptr<SceneLoad> load;
    std::vector<float> seen;

protected:
    void update() override {
        // A finished load is skipped, so the final 1 does not get in; seen holds the values on the
        // way there.
        if (load && !load->isDone()) seen.push_back(load->progress());
    }
};

class SceneLoading : public ::testing::Test {
protected:
    SceneLoading() {
        // This body runs after tw is built, so the pictures appear in a folder the world already
        // points to. That works because the preload folders are read when a load runs.
        for (const char* folder : {"A", "B", "C"})
            test::writePng(assets.path() / folder / "dot.png", 1, 1, {{9, 9, 9, 255}});
    }
    World& world() { return tw.world(); }

    // Members are built in this order: assets must exist before tw takes its path, and log stands
    // before tw so that it outlives the components that write to it.
    Log log;
    test::TempDir assets;
    headless::TestWorld tw{withAssets(assets.path())};

private:
    static headless::TestWorld::Options withAssets(const std::filesystem::path& root) {
        headless::TestWorld::Options o;
        o.assets = root;
        return o;
    }
};

TEST_F(SceneLoading, ProgressClimbsToPointNineOverThePreloadFoldersThenTheSceneIsBuilt) {
    struct Case {
        std::vector<std::string> preload;
        std::vector<float> seen;
    };
    // One folder is finished per frame and progress is 0.9 * done / total: two folders give 0.45
    // and 0.9. A folder that does not exist still counts as a step, and an empty list goes
    // straight to 0.9.
    const Case cases[] = {
        {{}, {0.9f}},
        {{"A"}, {0.9f}},
        {{"A", "B", "C"}, {0.3f, 0.6f, 0.9f}},
        {{"A", "Missing"}, {0.45f, 0.9f}},
    };
    GameObject& carrier = world().createObject("carrier");
    // Without this the first load would destroy the watcher and the later rounds would use a dead
    // reference.
    carrier.dontDestroyOnLoad();
    ProgressWatcher& watcher = carrier.addComponent<ProgressWatcher>();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const std::string name = "Scene" + std::to_string(n++);
        // The builder makes one object named after the scene, so finding that name proves that it
        // ran. name is captured by value, as the variable dies with this round.
        world().scenes().registerScene(
            name, [name](World& w) { w.createObject(name); }, c.preload);
        watcher.seen.clear();
        watcher.load = world().scenes().loadSceneAsync(name);
        ASSERT_NE(watcher.load, nullptr);
        EXPECT_EQ(watcher.load->progress(), 0.0f);
        EXPECT_FALSE(watcher.load->isDone());
        // The limit of 20 frames turns a load that does not finish into a failure instead of an
        // endless loop.
        ASSERT_TRUE(tw.stepUntil([&] { return watcher.load->isDone(); }, 20));
        ASSERT_EQ(watcher.seen.size(), c.seen.size());
        for (std::size_t i = 0; i < c.seen.size(); ++i) EXPECT_NEAR(watcher.seen[i], c.seen[i], 1e-5f);
        EXPECT_EQ(watcher.load->progress(), 1.0f);
        EXPECT_EQ(world().scenes().activeScene(), name);
        EXPECT_NE(world().find(name), nullptr);
    }
}

TEST_F(SceneLoading, LoadingReplacesEveryRootButTheKeptOnes) {
    world().scenes().registerScene(
        "Menu", [this](World& w) { w.createObject("Menu").addComponent<Recorder>(log, "menu"); });
    bool sawWholeScene = false;
    world().scenes().registerScene("Gameplay",
                                   [&](World& w) {
                                       // Controller is created before Board, so its awake could
                                       // not find Board if components woke while the builder was
                                       // still running.
                                       w.createObject("Controller")
                                           .addComponent<Recorder>(
                                               log, "controller", [&](Recorder& self, auto hook) {
                                                   if (hook == "awake")
                                                       sawWholeScene = self.world().find("Board") != nullptr;
                                               });
                                       w.createObject("Board");
                                   },
                                   {"A"});

    ASSERT_TRUE(world().scenes().loadScene("Menu"));
    tw.step();
    GameObject* menu = world().find("Menu");
    ASSERT_NE(menu, nullptr);
    const ObjectId menuId = menu->id();
    GameObject& carrier = world().createObject("LevelCarrier");
    carrier.dontDestroyOnLoad();
    // The root alone is marked as kept; the child stays because its root does.
    world().createObject("child", &carrier);
    const ObjectId strayId = world().createObject("Stray").id();

    auto load = world().scenes().loadSceneAsync("Gameplay");
    ASSERT_NE(load, nullptr);
    // One folder means one frame, and the swap of scenes follows in that same step.
    tw.step();
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(world().get(menuId), nullptr);
    EXPECT_EQ(world().get(strayId), nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "menu:onDestroy"), 1);
    EXPECT_EQ(world().get(carrier.id()), &carrier);
    EXPECT_EQ(carrier.childCount(), 1);
    EXPECT_TRUE(sawWholeScene) << "scene components wake once the whole scene is built";
    // The kept carrier comes first; Controller and Board follow it.
    ASSERT_EQ(world().roots().size(), 3u);
    EXPECT_EQ(world().roots()[0], &carrier);

    // The preloaded sprites stay cached for the scene.
    std::filesystem::remove(assets.path() / "A" / "dot.png");
    // With the file gone from disk, the sprite can come from the cache alone.
    EXPECT_NE(world().resources().loadSprite("A/dot"), nullptr);
}

TEST_F(SceneLoading, AReloadAskedForInAnUpdateHappensAtTheEndOfThatFrame) {
    int builds = 0;
    world().scenes().registerScene("Gameplay", [&](World& w) {
        ++builds;
        w.createObject("Gameplay").addComponent<Recorder>(log, "g", [&builds](Recorder& self, auto hook) {
            // The count doubles as a stop: without the check for 1, each rebuilt Gameplay would
            // ask for another reload.
            if (hook == "update" && builds == 1) self.world().scenes().loadScene("Gameplay");
        });
    });
    world().scenes().loadScene("Gameplay");
    tw.step();
    ASSERT_EQ(builds, 1);
    // The first step ended with awake and onEnable of the first build; clearing them leaves just
    // the two frames under test.
    log.clear();
    tw.step(2);  // start + update (asks for the reload), rebuilt at that frame's end
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(log, (Log{"g:start", "g:update", "g:onDisable", "g:onDestroy", "g:awake", "g:onEnable",
                        "g:start", "g:update"}));
}

TEST_F(SceneLoading, AnAddedSceneLivesBesideTheCurrentOneAndUnloadingRemovesOnlyIt) {
    world().scenes().registerScene(
        "Menu", [this](World& w) { w.createObject("Menu").addComponent<Recorder>(log, "menu"); });
    world().scenes().registerScene("Shop",
                                   [this](World& w) {
                                       GameObject& shop = w.createObject("Shop");
                                       shop.addComponent<Recorder>(log, "shop");
                                       w.createObject("Shelf", &shop);
                                       w.createObject("ShopKept").dontDestroyOnLoad();
                                   },
                                   {"A"});
    world().scenes().registerScene("Gameplay", [](World& w) { w.createObject("Gameplay"); });
    ASSERT_TRUE(world().scenes().loadScene("Menu"));
    tw.step();
    GameObject& carrier = world().createObject("LevelCarrier");
    carrier.dontDestroyOnLoad();

    auto load = world().scenes().loadSceneAsync("Shop", LoadSceneMode::Additive);
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(tw.stepUntil([&] { return load->isDone(); }, 5));
    EXPECT_NE(world().find("Menu"), nullptr);
    GameObject* shop = world().find("Shop");
    ASSERT_NE(shop, nullptr);
    EXPECT_NE(shop->find("Shelf"), nullptr);
    const ObjectId shopId = shop->id();
    // An additive load does not change which scene counts as current.
    EXPECT_EQ(world().scenes().activeScene(), "Menu");
    EXPECT_TRUE(world().scenes().isLoaded("Menu"));
    EXPECT_TRUE(world().scenes().isLoaded("Shop"));
    // Made while the added scene is there, but by no load: it belongs to the current scene.
    const ObjectId strayId = world().createObject("Stray").id();

    // Cleared so that the counts below cover the unload alone.
    log.clear();
    ASSERT_TRUE(world().scenes().unloadScene("Shop"));
    EXPECT_NE(world().get(shopId), nullptr) << "removed at the end of the frame";
    tw.step();
    EXPECT_EQ(world().get(shopId), nullptr);
    EXPECT_EQ(world().find("Shelf"), nullptr);
    EXPECT_NE(world().find("ShopKept"), nullptr) << "kept across loads, so not the scene's any more";
    EXPECT_NE(world().find("Menu"), nullptr);
    EXPECT_NE(world().get(strayId), nullptr);
    EXPECT_EQ(world().get(carrier.id()), &carrier);
    EXPECT_EQ(std::count(log.begin(), log.end(), "shop:onDestroy"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "menu:onDestroy"), 0);
    EXPECT_FALSE(world().scenes().isLoaded("Shop"));

    // Added again, then a plain load replaces the current scene and the added one alike.
    ASSERT_TRUE(world().scenes().loadScene("Shop", LoadSceneMode::Additive));
    tw.step();
    ASSERT_NE(world().find("Shop"), nullptr);
    ASSERT_TRUE(world().scenes().loadScene("Gameplay"));
    tw.step();
    EXPECT_EQ(world().find("Shop"), nullptr);
    EXPECT_EQ(world().find("Menu"), nullptr);
    EXPECT_NE(world().find("Gameplay"), nullptr);
    EXPECT_FALSE(world().scenes().isLoaded("Shop"));
    // A scene that the plain load has swept away is no longer there to unload.
    EXPECT_FALSE(world().scenes().unloadScene("Shop"));
}

TEST_F(SceneLoading, WhatCannotBeAddedOrUnloadedIsRefusedAndChangesNothing) {
    world().scenes().registerScene("Menu", [](World& w) { w.createObject("Menu"); });
    world().scenes().registerScene("Shop", [](World& w) { w.createObject("Shop"); });
    world().scenes().loadScene("Menu");
    tw.step();
    ASSERT_TRUE(world().scenes().loadScene("Shop", LoadSceneMode::Additive));

    ::testing::internal::CaptureStderr();
    // Shop is requested but no step has run yet, so this meets the pending request; the same call
    // after the step below meets the loaded scene.
    EXPECT_FALSE(world().scenes().loadScene("Shop", LoadSceneMode::Additive)) << "already on its way";
    EXPECT_EQ(world().scenes().loadSceneAsync("Menu", LoadSceneMode::Additive), nullptr) << "the current one";
    EXPECT_FALSE(world().scenes().unloadScene("Menu")) << "only an added scene unloads";
    EXPECT_FALSE(world().scenes().unloadScene("Nope"));
    tw.step();
    EXPECT_FALSE(world().scenes().loadScene("Shop", LoadSceneMode::Additive)) << "already beside";
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"Shop\" is already loaded"), std::string::npos) << err;
    EXPECT_NE(err.find("\"Menu\" is not loaded beside"), std::string::npos) << err;

    // Two more frames give a wrongly accepted request time to show up as an extra root.
    tw.step(2);
    EXPECT_EQ(world().roots().size(), 2u) << "one Menu, one Shop";
    EXPECT_EQ(world().scenes().activeScene(), "Menu");
}

TEST_F(SceneLoading, AnUnknownSceneIsRefused) {
    world().scenes().registerScene("Menu", [](World& w) { w.createObject("Menu"); });
    world().scenes().loadScene("Menu");
    tw.step();
    // The two forms refuse differently: the async call with a null handle, the plain one with
    // false.
    EXPECT_EQ(world().scenes().loadSceneAsync("Nope"), nullptr);
    EXPECT_FALSE(world().scenes().loadScene("Nope"));
    EXPECT_FALSE(world().scenes().hasScene("Nope"));
    // Menu has to outlast several frames, which shows that a refused load does not tear down the
    // current scene.
    tw.step(3);
    EXPECT_EQ(world().scenes().activeScene(), "Menu");
    EXPECT_NE(world().find("Menu"), nullptr);
}

}  // namespace
}  // namespace dd
