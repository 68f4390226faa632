#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "config/save_game.h"
#include "platform/faulty_disk.h"
#include "platform/headless/test_world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui.h"
#include "presentation/save_status.h"
#include "scenes/scenes.h"

namespace dd {
namespace {

// The menu says, in one line by the top bar, that progress is not being saved while the disk is full,
// and the line goes once the file takes the saves again, which then hold what the run reached.
TEST(SaveStatus, TheMenuSaysWhileTheDiskIsFullThatProgressIsNotSaved) {
    test::FaultyDisk disk;  // outlives the world's store, which goes through it
    headless::TestWorld tw;
    World& w = tw.world();
    const auto file = tw.dataDir() / "save.db";
    w.setStore(nullptr);
    w.setStore(KeyValueStore::open(file, std::chrono::milliseconds(0)));
    registerGameScenes(w);
    w.scenes().loadScene("Gameplay");
    tw.step(2);
    GameObject* service = w.find("UIController");
    SaveStatus* status = service ? service->getComponent<SaveStatus>() : nullptr;
    ASSERT_TRUE(status && status->text && SaveGame::instance);
    const Text& note = *status->text;
    GameObject* line = &status->text->gameObject();
    tw.step(5);
    EXPECT_FALSE(line->activeInHierarchy()) << note.text;

    disk.fill();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(SaveGame::instance->changeGold(50));
    tw.step(1);
    EXPECT_TRUE(line->activeInHierarchy());
    EXPECT_EQ(note.text, "Progress not saved right now: disk full");
    tw.step(30);
    EXPECT_TRUE(line->activeInHierarchy()) << "while the disk stays full";
    EXPECT_EQ(SaveGame::instance->getKey("Gold", 0), 250);

    disk.empty();
    EXPECT_TRUE(tw.stepUntil([&] { return !line->activeInHierarchy(); }, 60));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(KeyValueStore::open(file)->getInt("Gold"), 250);
}

}  // namespace
}  // namespace dd
