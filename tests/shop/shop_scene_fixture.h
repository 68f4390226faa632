#pragma once

#include "support/fake_sdks.h"
#include "support/ui_taps.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/ads/ad_network.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_headless.h"
#include "platform/headless/test_world.h"
#include "platform/resources/resources.h"
#include "platform/resources/settings.h"
#include "platform/temp_assets.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"
#include "presentation/ui_controller.h"
#include "scenes/scenes.h"
#include "shop/shop_controller.h"
#include "tutorial/tutorial.h"

namespace dd::test {

// The shipped assets (linked) with a head of its own size per outfit folder, so every cell and
// preview can be told apart whatever character art the tree holds.
inline const std::filesystem::path& shopAssets() {
    static TempDir dir;
    static const bool built = [] {
        namespace fs = std::filesystem;
        const fs::path source = DOTDUEL_SOURCE_DIR "/assets";
        for (const auto& entry : fs::directory_iterator(source))
            if (entry.path().filename() != "Characters")
                fs::create_directory_symlink(entry.path(), dir.path() / entry.path().filename());
        for (int folder : StaticVar::SkinFolder) {
            const int width = 60 + 5 * folder;
            writePng(dir.path() / "Characters" / std::to_string(folder) / "Head.png", width, 100,
                     std::vector<Rgba>(static_cast<std::size_t>(width) * 100, Rgba{200, 120, 80, 255}));
        }
        return true;
    }();
    (void)built;
    return dir.path();
}

// The game scene as the game assembles it, on scriptable ad networks and a recording analytics SDK
// (the fakes outlive the world), with pointer taps on interface elements.
struct ShopScene : ::testing::Test, FakeSdks {
    headless::TestWorld tw{withAssets(shopAssets())};
    World& w = tw.world();
    ShopController* shop = nullptr;

    ShopScene() {
        Settings::of(w).set("timePage", "http://127.0.0.1:1/");  // no web clock in these runs
        registerGameScenes(w);
        load();
    }

    void load() {
        w.scenes().loadScene("Gameplay");
        tw.step(2);
        shop = ShopController::instance;
    }

    SaveGame& save() { return *SaveGame::instance; }
    void finishTutorial() { Tutorial::instance->setTutorial(StaticVar::maxTutorialStep); }
    int gold() { return save().getKey("Gold", 0); }
    std::string stored(const char* key) { return save().getKey(key).value_or("<absent>"); }
    int sounds(std::string_view clip) {
        return dynamic_cast<HeadlessAudio&>(w.system<Audio>().backend()).starts(clip);
    }
    SpriteRef head(int outfit) {
        return w.resources().loadSprite("Characters/" +
                                        StaticVar::getIndexByIdSkin(StaticVar::SkinId[outfit]) + "/Head");
    }

    // The panel as the shop addresses it.
    GameObject* part(ObjectId id) const { return w.get(id); }
    const OutfitCellView& cellView(int i) const { return shop->view.cells.at(static_cast<std::size_t>(i)); }
    GameObject* cell(int i) const { return part(cellView(i).cell); }
    GameObject* buttons() const { return part(shop->view.buttons); }
    GameObject* rollButton() const { return part(shop->view.roll); }
    GameObject* videoButton() const { return part(shop->view.video); }
    std::string text(ObjectId id) const { return part(id)->getComponent<Text>()->text; }
    std::string rollPrice() const { return text(shop->view.rollPrice); }
    std::string videoAmount() const { return text(shop->view.videoAmount); }
    std::string talent() const { return text(shop->view.talent); }
    GameObject* closeButton() const { return part(shop->view.close); }
    // What the two menu figures show on their heads: the shop's preview and the menu's.
    SpriteRef figureHead(ObjectId figure) const {
        GameObject* head = part(figure)->find("Figure/Root/Body/Head/Head");
        return head ? head->getComponent<SpriteRenderer>()->sprite : nullptr;
    }
    SpriteRef panelPreviewHead() const { return figureHead(shop->view.preview); }
    SpriteRef menuHead() const { return figureHead(GameplayController::instance->views.menu.figure); }
    GameObject* badge() const { return part(shop->view.badge); }

    bool shows(ObjectId id) const { return part(id)->activeSelf(); }
    bool owned(int i) const { return shows(cellView(i).owned) && !shows(cellView(i).lock); }
    bool locked(int i) const { return !shows(cellView(i).owned) && shows(cellView(i).lock); }
    bool worn(int i) const { return shows(cellView(i).worn); }
    bool highlighted(int i) const { return shows(cellView(i).highlight); }
    std::vector<int> wornCells() const {
        std::vector<int> out;
        for (int i = 0; i < 12; ++i)
            if (worn(i)) out.push_back(i);
        return out;
    }

    // Owns exactly these outfits (in this order) and wears the first.
    void own(const std::vector<int>& outfits) {
        std::string list;
        for (int i : outfits) list += (list.empty() ? "" : ",") + std::string(StaticVar::SkinId[i]);
        save().setKey(list, "CharacterSkinUnlock");
        save().setKey(StaticVar::SkinId[outfits.front()], "CharacterSkinChoose");
        shop->loadShop();
    }

    void tap(const GameObject& o) { test::tap(tw, o); }
    // A tap, then the time the popup and the button feedback's touch block need.
    void tapAndSettle(const GameObject& o) {
        tap(o);
        tw.stepSeconds(0.6);
    }
    void openShop() { tapAndSettle(*shop->buttonMenu); }

    // Steps a started roll frame by frame to its end, recording each cell whose highlight came on.
    struct RollTrace {
        std::vector<int> lit;
        bool blockedThroughout = true;
        int frames = 0;
    };
    RollTrace playRoll() {
        RollTrace trace;
        std::array<bool, 12> before{};
        for (int i = 0; i < 12; ++i) before[i] = highlighted(i);
        while (shop->isRolling() && trace.frames < 60 * 30) {
            trace.blockedThroughout = trace.blockedThroughout && shop->noRaycastRoll->activeInHierarchy();
            tw.step();
            ++trace.frames;
            for (int i = 0; i < 12; ++i) {
                const bool on = highlighted(i);
                if (on && !before[i]) trace.lit.push_back(i);
                before[i] = on;
            }
        }
        tw.stepSeconds(0.6);  // the routine's last wait
        return trace;
    }
};

}  // namespace dd::test
