#include <iterator>
#include <string>

#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/core/component.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"
#include "scenes/panel_motion.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"

namespace dd {

namespace {

using ui_kit::kInk;
using ui_kit::kInkSoft;
using ui_kit::kRayTint;
using ui_kit::kWhite;
constexpr Color kDim{0.16f, 0.17f, 0.24f, 0.4f};
constexpr Vec2 kCellSize{190, 215};

Image& decor(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color,
             SpriteRef sprite = {}) {
    Image& img = ui_kit::image(parent, std::move(name), position, size, color, std::move(sprite));
    img.raycastTarget = false;
    return img;
}

// What a day pays, as the calendar shows it: gold days show the amount, outfit days the outfit's head.
struct DayArt {
    int gold;
    int outfit;  // SkinId index, -1 on a gold day
};
constexpr DayArt kDayArt[] = {{200, -1}, {500, -1}, {600, -1}, {0, 5}, {500, -1}, {800, -1}, {0, 9}};
static_assert(std::size(kDayArt) == CalendarView::kDays);

// A day cell: 0 claimable mark, 1 reward art, 2 claimed mark, 3 not-yet mark; the cell claims itself.
DayView buildDayCell(GameObject& cells, GameplayController& gc, int d) {
    World& world = cells.world();
    const int row = d < 4 ? 0 : 1;
    const int inRow = row == 0 ? 4 : 3;
    const int column = row == 0 ? d : d - 4;
    const Vec2 position{(column - (inRow - 1) / 2.0f) * 205, 130 - row * 250.0f};
    Button& cell = ui_kit::button(cells, "Day" + std::to_string(d + 1), position, kCellSize, kWhite, "", {},
                                  ui_kit::sprite(world, "UI/Daily/DayLocked"));
    GameObject& cellObject = cell.gameObject();
    cell.addListener([&gc, &cellObject] { gc.earnDailyPanel(&cellObject); });

    GameObject& claimable = decor(cellObject, "Claimable", {0, 0}, kCellSize, kWhite,
                                  ui_kit::sprite(world, "UI/Daily/DayClaimable"))
                                .gameObject();
    // Today's reward turns a glow behind it, so the day to press stands out.
    panel_motion::spin(
        decor(claimable, "Glow", {0, -15}, {200, 200}, kRayTint, ui_kit::sprite(world, "UI/Effects/Rays"))
            .gameObject());
    GameObject& art = ui_kit::element(cellObject, "Reward", {0, 0}, kCellSize);
    ui_kit::text(art, "Day", {0, 75}, {180, 50}, "Day " + std::to_string(d + 1), 34, kInk).bold = true;
    const DayArt& pay = kDayArt[d];
    if (pay.outfit >= 0) {
        decor(
            art, "Outfit", {0, -15}, {96, 96}, kWhite,
            StaticVar::getSpriteById(StaticVar::SkinId[static_cast<std::size_t>(pay.outfit)], "Head", false));
    } else {
        decor(art, "Coin", {0, 0}, {80, 80}, kWhite, ui_kit::sprite(world, "UI/Icons/Coin"));
        ui_kit::text(art, "Amount", {0, -70}, {180, 50}, std::to_string(pay.gold), 36, kInk).bold = true;
    }
    // Bottom right, clear of the day's name and amount.
    GameObject& claimed =
        decor(cellObject, "Claimed", {70, -74}, {56, 56}, kWhite, ui_kit::sprite(world, "UI/Daily/Tick"))
            .gameObject();
    // The cell's own shape, darkened: a plain rectangle would poke out at the rounded corners.
    GameObject& notYet =
        decor(cellObject, "NotYet", {0, 0}, kCellSize, kDim, ui_kit::sprite(world, "UI/Daily/DayLocked"))
            .gameObject();
    // The days pop in one after another, from half size so a press lands as soon as the calendar shows.
    panel_motion::popIn(cellObject, 0.1f + 0.03f * static_cast<float>(d), 0.5f, 0.35f);
    return {cellObject.id(), claimable.id(), art.id(), claimed.id(), notYet.id()};
}

// Shows its look while the button shows, at the button's scale. The calendar's close button comes
// before the card among the panel's children, so the card would draw over it: the button stays
// there, clear, and its look is drawn on the card.
class CloseLook : public Component {
public:
    ObjectId button;
    ObjectId look;

protected:
    void update() override {
        const GameObject* b = world().get(button);
        GameObject* l = world().get(look);
        if (!l) return;
        const bool shows = b && b->activeSelf();
        if (shows) l->setLocalScale(b->localScale());
        if (l->activeSelf() != shows) l->setActive(shows);
    }
};

// The card's top-right corner, inside its frame.
constexpr Vec2 kCardClose{370, 470};

// The calendar: child 0 the close button, child 1 the card whose child 1 holds the seven days.
GameObject& buildDailyPanel(GameObject& canvas, GameplayController& gc, CalendarView& view) {
    World& world = canvas.world();
    GameObject& panel = ui_kit::windowLayer(canvas, "DailyPanel", {0, 0, 0, 0.55f}).gameObject();
    panel_motion::fadeIn(panel);
    GameObject& close =
        ui_kit::button(panel, "CloseButton", kCardClose, {120, 120}, {0, 0, 0, 0}, "", [&panel] {
            if (UIController::instance) UIController::instance->buttonMusic();
            panel.setActive(false);
        }).gameObject();
    // The close button comes a while after the calendar, with a pop of its own.
    panel_motion::popIn(close, 0, 0.2f, 0.35f);
    GameObject& card =
        decor(panel, "Card", {0, 0}, {900, 1100}, kWhite, ui_kit::sprite(world, "UI/Panels/Panel_900x1100"))
            .gameObject();
    panel_motion::popIn(card);
    ui_kit::text(card, "Title", {0, 420}, {800, 120}, "Daily Reward", 72, kInk).bold = true;
    GameObject& cells = ui_kit::element(card, "Days", {0, 0}, {860, 600});
    Text& note = ui_kit::text(card, "Note", {0, -340}, {780, 110}, "", 40, kInkSoft);
    GameObject& look = decor(card, "CloseLook", kCardClose, {120, 120}, kWhite,
                             ui_kit::sprite(world, "UI/Buttons/Grey_Round"))
                           .gameObject();
    decor(look, "Icon", {0, 0}, {70, 70}, kWhite, ui_kit::sprite(world, "UI/Icons/Close"));
    look.setActive(false);
    CloseLook& follow = card.addComponent<CloseLook>();
    follow.button = close.id();
    follow.look = look.id();
    view.panel = panel.id();
    view.close = close.id();
    view.card = card.id();
    view.note = note.gameObject().id();
    for (int d = 0; d < CalendarView::kDays; ++d)
        view.days[static_cast<std::size_t>(d)] = buildDayCell(cells, gc, d);
    panel.setActive(false);
    return panel;
}

// The gift offer: child 0 the card, child 1 the views (0 closed, 1 reveal whose 0 -> 0 is the head),
// child 2 the buttons (1 claim by video, 2 decline).
GameObject& buildGiftPanel(GameObject& canvas, GameplayController& gc, GiftOfferView& view) {
    World& world = canvas.world();
    GameObject& panel = ui_kit::windowLayer(canvas, "ProcessGiftPanel", {0, 0, 0, 0.55f}).gameObject();
    panel_motion::fadeIn(panel);
    GameObject& card =
        decor(panel, "Card", {0, 0}, {900, 1100}, kWhite, ui_kit::sprite(world, "UI/Panels/Panel_900x1100"))
            .gameObject();
    panel_motion::popIn(card);
    ui_kit::text(card, "Title", {0, 420}, {800, 120}, "A gift for you!", 72, kInk).bold = true;
    // Behind the gift: on the card, which draws before the views.
    panel_motion::spin(
        decor(card, "Glow", {0, 80}, {560, 560}, kRayTint, ui_kit::sprite(world, "UI/Effects/Rays"))
            .gameObject());

    GameObject& views = ui_kit::element(panel, "Views", {0, 80}, {600, 500});
    // The gift comes after the card, with a bigger bounce.
    panel_motion::popIn(views, 0.1f, 0.2f, 0.5f);
    GameObject& closed = ui_kit::element(views, "Closed", {0, 0}, {600, 500});
    decor(closed, "Gift", {0, 0}, {320, 320}, kWhite, ui_kit::sprite(world, "UI/Icons/Gift"));
    GameObject& reveal = ui_kit::element(views, "Reveal", {0, 0}, {600, 500});
    GameObject& frame =
        decor(reveal, "Frame", {0, 0}, {330, 370}, kWhite, ui_kit::sprite(world, "UI/Daily/DayClaimable"))
            .gameObject();
    Image& head = decor(frame, "Head", {0, -26}, {190, 190}, kWhite);  // under the frame's header
    ui_kit::text(reveal, "Caption", {0, -220}, {700, 80}, "Watch a video to wear it", 46, kInk);
    reveal.setActive(false);

    GameObject& buttons = ui_kit::element(panel, "Buttons", {0, -330}, {860, 200});
    panel_motion::popIn(buttons, 0.2f, 0.5f, 0.35f);
    ui_kit::element(buttons, "Spacer", {0, 0}, {0, 0});
    Button& claim = ui_kit::button(
        buttons, "Claim", {-190, 0}, {340, 120}, kWhite, "", [&gc] { gc.watchVideoEarnProcessGift(); },
        ui_kit::sprite(world, "UI/Buttons/Green_300x120"));
    decor(claim.gameObject(), "Icon", {-105, 0}, {80, 80}, kWhite, ui_kit::sprite(world, "UI/Icons/Video"));
    ui_kit::text(claim.gameObject(), "Label", {35, 0}, {220, 100}, "Claim", 50, kWhite).bold = true;
    // Declining empties the meter; closing the offer is this button's own business.
    Button& decline = ui_kit::button(
        buttons, "Decline", {190, 0}, {340, 120}, kWhite, "No thanks",
        [&gc, &panel] {
            if (UIController::instance) UIController::instance->buttonMusic();
            gc.lostRewardProcessGift();
            panel.setActive(false);
        },
        ui_kit::sprite(world, "UI/Buttons/Grey_300x120"));
    panel.setActive(false);
    view = {panel.id(),
            card.id(),
            views.id(),
            closed.id(),
            reveal.id(),
            head.gameObject().id(),
            claim.gameObject().id(),
            decline.gameObject().id()};
    return panel;
}

}  // namespace

void buildRewards(World& world, GameplayController& gc) {
    World::BuildScope scope(world);
    GameObject& canvas = ui_kit::canvas(world, "RewardsCanvas", 40);
    gc.dailyPanel = &buildDailyPanel(canvas, gc, gc.views.rewards.calendar);
    gc.processGiftPanel = &buildGiftPanel(canvas, gc, gc.views.rewards.gift);
}

}  // namespace dd
