#include <string>

#include "config/level_carrier.h"
#include "duel/gameplay_controller.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"

namespace dd {

namespace {

constexpr Color kInk{0.16f, 0.17f, 0.24f, 1};
constexpr Color kWhite{1, 1, 1, 1};

// The menu's level: the one Play starts, as the carrier has it once the save is read.
class MenuLevelLabel : public Component {
protected:
    void update() override {
        const int index = LevelCarrier::instance ? LevelCarrier::instance->level : 0;
        if (Text* text = getComponent<Text>()) text->text = "Level " + std::to_string(index + 1);
    }
};

}  // namespace

// The menu: child 0 is the stand where the shop shows the chosen outfit.
void buildMenuPanel(World& world, GameplayController& gc) {
    GameObject& canvas = ui_kit::canvas(world, "MenuCanvas", 6);
    GameObject& panel = ui_kit::element(canvas, "MenuPanel", {0, 0}, {1080, 1920});
    ui_kit::element(panel, "CharacterStand", {0, 80}, {600, 700});
    Text& title = ui_kit::text(panel, "Title", {0, 620}, {900, 180}, "Dot Duel", 120, kInk);
    title.bold = true;
    Text& level = ui_kit::text(panel, "LevelText", {0, -420}, {600, 100}, "Level 1", 60, kInk);
    ui_kit::button(panel, "PlayButton", {0, -580}, {420, 150}, kWhite, "Play", [&gc] { gc.play(); },
                   ui_kit::sprite(world, "UI/Buttons/Orange_420x150"));
    level.gameObject().addComponent<MenuLevelLabel>();
    gc.menuPanel = &panel;
}

}  // namespace dd
