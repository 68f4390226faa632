#include "duel/gameplay_controller.h"
#include "platform/world.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"

namespace dd {

namespace {

constexpr Color kInk{0.16f, 0.17f, 0.24f, 1};
constexpr Color kWhite{1, 1, 1, 1};

// A dimmed screen with a card: the title, then the way on.
GameObject& resultPanel(World& world, GameObject& canvas, std::string name, std::string title,
                        std::string action, std::string_view buttonArt, std::function<void()> onClick) {
    GameObject& panel = ui_kit::image(canvas, std::move(name), {0, 0}, {1080, 1920}, {0, 0, 0, 0.55f}).gameObject();
    GameObject& card = ui_kit::image(panel, "Card", {0, 0}, {900, 1100}, kWhite,
                                     ui_kit::sprite(world, "UI/Panels/Panel_900x1100")).gameObject();
    ui_kit::text(card, "Title", {0, 400}, {800, 160}, std::move(title), 100, kInk).bold = true;
    ui_kit::button(card, "Continue", {0, -400}, {420, 150}, kWhite, std::move(action), std::move(onClick),
                   ui_kit::sprite(world, buttonArt));
    panel.setActive(false);
    return panel;
}

}  // namespace

void buildResultPanels(World& world, GameplayController& gc) {
    World::BuildScope scope(world);
    GameObject& canvas = ui_kit::canvas(world, "ResultCanvas", 8);
    gc.winPanel = &resultPanel(world, canvas, "WinPanel", "Victory!", "Continue", "UI/Buttons/Green_420x150",
                               [&gc] { gc.nextMap(); });
    gc.lostPanel = &resultPanel(world, canvas, "LostPanel", "Defeated", "Retry", "UI/Buttons/Orange_420x150",
                                [&gc] { gc.replayMap(); });
}

}  // namespace dd
