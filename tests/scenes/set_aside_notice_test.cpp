#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless/test_world.h"
#include "platform/store/key_value_store.h"
#include "platform/temp_assets.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"
#include "scenes/scenes.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

// A save the store could not use is told on the menu, once a run, with the place the old file is kept.
TEST(SetAsideNotice, TheMenuTellsOnceWhereAnUnreadableSaveIsKept) {
    headless::TestWorld tw;
    World& w = tw.world();
    registerGameScenes(w);
    const auto startGame = [&] {
        w.scenes().loadScene("Gameplay");
        tw.step(2);  // built at the end of the first frame, started in the second
        return UIController::instance;
    };

    UIController* ui = startGame();
    ASSERT_TRUE(ui && ui->noticationTextPanel && ui->noticationText);
    EXPECT_FALSE(ui->noticationTextPanel->activeSelf()) << "a sound save says nothing";
    const int sceneSize = ui->noticationText->fontSize;

    // The next start finds the file unreadable.
    w.setStore(nullptr);
    const fs::path file = tw.dataDir() / "save.db";
    std::ofstream(file, std::ios::trunc) << "not a save";
    testing::internal::CaptureStderr();
    tw.reopenStore();
    testing::internal::GetCapturedStderr();
    fs::path kept;
    for (const auto& entry : fs::directory_iterator(tw.dataDir()))
        if (entry.path().filename().string().starts_with("save.db.corrupt-")) kept = entry.path();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(test::readFile(kept), "not a save");

    ui = startGame();
    ASSERT_TRUE(ui->noticationTextPanel->activeSelf());
    EXPECT_NE(ui->noticationText->text.find(kept.string()), std::string::npos) << ui->noticationText->text;
    EXPECT_LT(ui->noticationText->fontSize, sceneSize) << "a path needs smaller print";
    ui->setNoticationText("You not enough 300 gold !!!");
    EXPECT_EQ(ui->noticationText->fontSize, sceneSize) << "the next notice is back at the scene's size";

    ui = startGame();
    EXPECT_FALSE(ui->noticationTextPanel->activeSelf()) << "told once a run";
}

}  // namespace
}  // namespace dd
