#include <string>
#include <utility>

#include "config/level_carrier.h"
#include "duel/gameplay_controller.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"
#include "scenes/character_template.h"
#include "scenes/cover_screen.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"

namespace dd {

namespace {

using ui_kit::kInk;
using ui_kit::kWhite;

// The menu's level: the one Play starts, as the carrier has it once the save is read.
class MenuLevelLabel : public Component {
protected:
    void update() override {
        const int index = LevelCarrier::instance ? LevelCarrier::instance->level : 0;
        if (Text* text = getComponent<Text>()) text->text = "Level " + std::to_string(index + 1);
    }
};

}  // namespace

// The menu: child 0 the stand (the menu's backdrop) whose child 0 is the menu figure (a CharacterLobby the
// shop dresses), the title, the level, Play, and the top bar with the settings button (the shop adds its
// own). The panel's animator slides it all in whenever the menu shows and out when a match starts.
void buildMenuPanel(World& world, GameplayController& gc) {
    GameObject& canvas = ui_kit::canvas(world, "MenuCanvas", 6);
    GameObject& panel = ui_kit::element(canvas, "MenuPanel", {0, 0}, {1080, 1920});
    // The stand is the menu's own sky and ground, so the empty board stays out of sight; the
    // figure on it leaves with it.
    Image& stand = ui_kit::image(panel, "CharacterStand", {0, 0}, {1080, 1920}, kWhite,
                                 ui_kit::sprite(world, "UI/Background"));
    stand.raycastTarget = false;
    stand.gameObject().addComponent<CoverScreen>();
    MenuView& view = gc.views.menu;
    view.panel = panel.id();
    view.stand = stand.gameObject().id();
    if (GameObject* figure = world.instantiate(kCharacterLobbyTemplate, &stand.gameObject())) {
        figure->setLocalPosition({0, -170, 0});  // feet on the grass
        figure->setLocalScale({220, 220, 1});    // world units to canvas units: about 480 tall
        view.figure = figure->id();
    }
    Text& title = ui_kit::text(panel, "Title", {0, 620}, {900, 180}, "Dot Duel", 120, kInk);
    title.bold = true;
    Text& level = ui_kit::text(panel, "LevelText", {0, -420}, {600, 100}, "Level 1", 60, kInk);
    level.gameObject().addComponent<MenuLevelLabel>();
    view.play = ui_kit::button(
                    panel, "PlayButton", {0, -580}, {420, 150}, kWhite, "Play", [&gc] { gc.play(); },
                    ui_kit::sprite(world, "UI/Buttons/Orange_420x150"))
                    .gameObject()
                    .id();

    GameObject& topBar = ui_kit::element(panel, "TopBar", {0, 860}, {1080, 140});
    view.topBar = topBar.id();
    GameObject* uiObject = world.find("UIController");
    if (UIController* ui = uiObject ? uiObject->getComponent<UIController>() : nullptr) {
        Button& settings = ui_kit::button(
            topBar, "SettingsButton", {-440, 0}, {130, 130}, kWhite, "",
            [ui] {
                ui->buttonMusic();
                ui->settingPanel->setActive(true);
                ui->popupScale(ui->settingPanel);
            },
            ui_kit::sprite(world, "UI/Buttons/Blue_Round"));
        ui_kit::image(settings.gameObject(), "Icon", {0, 4}, {84, 84}, kWhite,
                      ui_kit::sprite(world, "UI/Icons/Settings"))
            .raycastTarget = false;
    }
    if (auto motion = world.system<AnimationSystem>().controller("Animations/Menu"))
        panel.addComponent<Animator>(std::move(motion));
    else
        log::warn("menu: no menu animation; the menu shows without motion");
    gc.menuPanel = &panel;
}

}  // namespace dd
