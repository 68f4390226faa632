#include <functional>
#include <string>

#include "config/static_var.h"
#include "duel/match_views.h"
#include "platform/core/world.h"
#include "platform/resources/resources.h"
#include "platform/ui/ui.h"
#include "presentation/tween_scale_to.h"
#include "rewards/daily_calendar.h"
#include "scenes/character_template.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "shop/shop_controller.h"

namespace dd {

namespace {

using ui_kit::kInk;
using ui_kit::kWhite;
constexpr Color kPanel{0.98f, 0.97f, 0.93f, 1};
constexpr Color kStage{0.86f, 0.92f, 0.97f, 1};
constexpr Color kAccent{0.96f, 0.55f, 0.18f, 1};
constexpr Color kGood{0.29f, 0.72f, 0.36f, 0.35f};
constexpr Color kVideo{0.33f, 0.45f, 0.9f, 1};
constexpr Color kCellFrame{1, 1, 1, 1};
constexpr Color kLockCover{0.16f, 0.17f, 0.24f, 0.55f};
constexpr Color kHighlight{1, 0.72f, 0.2f, 0.6f};
constexpr Color kGoldCoin{1, 0.78f, 0.2f, 1};
constexpr Color kBadge{0.9f, 0.18f, 0.2f, 1};

constexpr int kColumns = 4;
constexpr float kCell = 210;
constexpr float kPitch = 230;

// The drawn sprite when the resources have it (shown untinted), else a plain colour.
struct Art {
    SpriteRef sprite;
    Color color;
};
Art art(World& world, const char* path, Color fallback) {
    SpriteRef sprite = world.hasResources() ? world.resources().loadSprite(path) : nullptr;
    return sprite ? Art{std::move(sprite), kWhite} : Art{nullptr, fallback};
}

Image& decor(GameObject& parent, std::string name, Vec2 position, Vec2 size, const Art& look) {
    Image& img = ui_kit::image(parent, std::move(name), position, size, look.color, look.sprite);
    img.raycastTarget = false;
    return img;
}

Button& artButton(GameObject& parent, std::string name, Vec2 position, Vec2 size, const Art& look,
                  std::string label, std::function<void()> onClick) {
    return ui_kit::button(parent, std::move(name), position, size, look.color, std::move(label),
                          std::move(onClick), look.sprite);
}

// Cell children: 0 owned view (child 0 the head), 1 worn mark, 2 lock cover, 3 roll highlight.
OutfitCellView buildCell(GameObject& cells, ShopController& shop, int i) {
    World& world = cells.world();
    const int row = i / kColumns;
    const int column = i % kColumns;
    const Vec2 position{(column - (kColumns - 1) / 2.0f) * kPitch, (1 - row) * kPitch};
    Button& cell = artButton(cells, std::string(StaticVar::SkinId[i]), position, {kCell, kCell},
                             art(world, "UI/Shop/CellFrame", kCellFrame), "", {});
    GameObject* self = &cell.gameObject();
    cell.addListener([&shop, self] { shop.chooseOutfit(self); });

    GameObject& owned = ui_kit::element(*self, "Owned", {0, 0}, {kCell, kCell});
    GameObject& head = decor(owned, "Head", {0, 4}, {120, 120}, {nullptr, kWhite}).gameObject();
    GameObject& worn =
        decor(*self, "Worn", {0, 0}, {kCell, kCell}, art(world, "UI/Shop/WornMark", kGood)).gameObject();
    const Art lockArt = art(world, "UI/Shop/LockCover", kLockCover);
    GameObject& lock = decor(*self, "Lock", {0, 0}, {kCell, kCell}, lockArt).gameObject();
    if (!lockArt.sprite) ui_kit::text(lock, "Mark", {0, 0}, {kCell, kCell}, "?", 110, kWhite).bold = true;
    GameObject& highlight =
        decor(*self, "Highlight", {0, 0}, {kCell, kCell}, art(world, "UI/Shop/RollHighlight", kHighlight))
            .gameObject();
    for (GameObject* mark : {&worn, &lock, &highlight}) mark->setActive(false);
    return {self->id(), owned.id(), head.id(), worn.id(), lock.id(), highlight.id()};
}

// The roll (price, caption, coin) and the gold video (icon, amount), side by side.
void buildButtons(GameObject& content, ShopController& shop) {
    World& world = content.world();
    GameObject& group = ui_kit::element(content, "Buttons", {0, -330}, {1000, 150});
    Button& roll =
        artButton(group, "RollButton", {-225, 0}, {420, 150},
                  art(world, "UI/Buttons/Orange_420x150", kAccent), "", [&shop] { shop.rollSkin(); });
    Text& price = ui_kit::text(roll.gameObject(), "Price", {70, -4}, {220, 120}, "", 60, kWhite);
    price.bold = true;
    ui_kit::text(roll.gameObject(), "Label", {-100, 26}, {200, 60}, "Roll", 40, kWhite);
    decor(roll.gameObject(), "Coin", {-100, -30}, {52, 52}, art(world, "UI/Icons/Coin", kGoldCoin));
    Button& video =
        artButton(group, "VideoButton", {225, 0}, {420, 150}, art(world, "UI/Buttons/Blue_420x150", kVideo),
                  "", [&shop] { shop.watchVideo(); });
    const Art videoIcon = art(world, "UI/Icons/Video", kWhite);
    if (videoIcon.sprite)
        decor(video.gameObject(), "Icon", {-120, -4}, {96, 96}, videoIcon);
    else
        ui_kit::text(video.gameObject(), "Icon", {-120, 0}, {120, 120}, "\u25B6", 64, kWhite);
    Text& amount = ui_kit::text(video.gameObject(), "Amount", {50, -4}, {240, 120}, "", 60, kWhite);
    amount.bold = true;

    ShopView& view = shop.view;
    view.buttons = group.id();
    view.roll = roll.gameObject().id();
    view.rollPrice = price.gameObject().id();
    view.video = video.gameObject().id();
    view.videoAmount = amount.gameObject().id();
}

// The outfits: three holders down the grid area's content, with the cells, then the buttons.
void buildOutfits(GameObject& panel, ShopController& shop) {
    GameObject& outfits = ui_kit::element(panel, "Outfits", {0, -90}, {1000, 900});
    GameObject& scroll = ui_kit::element(outfits, "Scroll", {0, 0}, {1000, 900});
    GameObject& area = ui_kit::element(scroll, "GridArea", {0, 0}, {1000, 900});
    GameObject& content = ui_kit::element(area, "Content", {0, 0}, {1000, 900});
    GameObject& cells = ui_kit::element(content, "Cells", {0, 90}, {4 * kPitch, 3 * kPitch});
    for (std::size_t i = 0; i < shop.view.cells.size(); ++i)
        shop.view.cells[i] = buildCell(cells, shop, static_cast<int>(i));
    buildButtons(content, shop);
}

// The panel children the shop's outfit rules name: 3 -> 0 the preview, 4 -> 0 -> 0 the grid area,
// 5 -> 1 the talent.
GameObject& buildPanel(GameObject& canvas, ShopController& shop) {
    World& world = canvas.world();
    GameObject& panel = ui_kit::image(canvas, "SkinPanel", {0, -20}, {1040, 1600}, kPanel).gameObject();
    ui_kit::text(panel, "Title", {0, 720}, {700, 120}, "Outfits", 80, kInk).bold = true;
    decor(panel, "Stage", {0, 480}, {900, 280}, {nullptr, kStage});
    // A white cross on a round orange button: the cream panel would swallow the cross alone.
    const Art close = art(world, "UI/Icons/Close", kInk);
    Button& closeButton = artButton(panel, "CloseButton", {440, 720}, {120, 120},
                                    art(world, "UI/Buttons/Orange_Round", kAccent), close.sprite ? "" : "X",
                                    [&shop] { shop.closeShop(); });
    if (close.sprite) decor(closeButton.gameObject(), "Icon", {0, 4}, {64, 64}, close);
    shop.view.close = closeButton.gameObject().id();

    // The worn outfit on a figure of its own, feet on the stage's floor.
    GameObject& preview = ui_kit::element(panel, "Preview", {0, 480}, {900, 280});
    if (GameObject* figure = world.instantiate(kCharacterLobbyTemplate, &preview)) {
        figure->setLocalPosition({0, -125, 0});
        figure->setLocalScale({110, 110, 1});
        shop.view.preview = figure->id();
    }

    buildOutfits(panel, shop);

    // Right under the buttons: the panel's foot is where the tutorial's shop hints go.
    GameObject& talent = decor(panel, "Talent", {0, -555}, {960, 100}, {nullptr, kStage}).gameObject();
    decor(talent, "Icon", {-420, 0}, {80, 80}, art(world, "UI/Icons/Shirt", kAccent));
    Text& line = ui_kit::text(talent, "Text", {50, 0}, {820, 96}, "", 38, kInk);
    line.alignment = TextAlign::Left;
    shop.view.talent = line.gameObject().id();

    panel.setActive(false);
    return panel;
}

// The menu's way into the shop, with the badge that says a roll is affordable.
GameObject& buildMenuButton(GameObject& parent, ShopController& shop) {
    World& world = parent.world();
    Button& button =
        artButton(parent, "ShopButton", {-260, 0}, {220, 110},
                  art(world, "UI/Buttons/Orange_300x120", kAccent), "", [&shop] { shop.openShop(); });
    GameObject& visual = ui_kit::element(button.gameObject(), "Visual", {0, 0}, {220, 110});
    decor(visual, "Icon", {-68, 2}, {60, 60}, art(world, "UI/Icons/Shirt", kGoldCoin));
    ui_kit::text(visual, "Label", {32, 0}, {130, 100}, "Shop", 42, kWhite).bold = true;
    GameObject& badge =
        decor(visual, "Badge", {96, 44}, {44, 44}, art(world, "UI/Hud/BadgeDot", kBadge)).gameObject();
    // A roll is affordable: the badge beats until it is used.
    TweenScaleTo& beat = badge.addComponent<TweenScaleTo>();
    beat.valueFrom = {1, 1, 1};
    beat.valueTo = {1.3f, 1.3f, 1};
    beat.tweenTime = 0.45f;
    beat.loopType = LoopType::pingPong;
    beat.easeType = EaseType::easeInOutSine;
    badge.setActive(false);
    shop.view.badge = badge.id();
    return button.gameObject();
}

}  // namespace

void buildShop(World& world, const MenuView& menu) {
    World::BuildScope scope(world);
    ShopController& shop = world.createObject("ShopController").addComponent<ShopController>();

    GameObject& canvas = ui_kit::canvas(world, "ShopCanvas", 20);
    shop.skinPanel = &buildPanel(canvas, shop);

    // The way in sits in the menu's top bar, so it leaves with the menu when a match starts.
    GameObject* topBar = world.get(menu.topBar);
    shop.buttonMenu = &buildMenuButton(topBar ? *topBar : canvas, shop);
    shop.view.menuFigure = menu.figure;
    shop.calendarDay = [](std::string_view outfit) { return DailyCalendar::dayOf(outfit); };

    // Above every canvas of the game, so nothing can be pressed while a roll plays.
    GameObject& overlay = ui_kit::canvas(world, "ShopOverlay", 60);
    shop.noRaycastRoll = &ui_kit::windowLayer(overlay, "NoRaycastRoll", {0, 0, 0, 0}).gameObject();
    shop.noRaycastRoll->setActive(false);
}

}  // namespace dd
