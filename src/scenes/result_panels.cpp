#include <functional>
#include <string>
#include <string_view>

#include "duel/gameplay_controller.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "scenes/panel_motion.h"
#include "scenes/row_layout.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"

namespace dd {

namespace {

using ui_kit::kInk;
using ui_kit::kInkSoft;
using ui_kit::kRayTint;
using ui_kit::kWhite;
constexpr Color kGold{0.86f, 0.6f, 0.08f, 1};
constexpr Color kPlateInk{0.2f, 0.2f, 0.26f, 1};  // tints the badge art dark

// The actions of one panel. The video callbacks receive the object of the button that was pressed,
// the onward one takes nothing. All three must be set, since calling an empty std::function
// throws.
struct Bindings {
    std::function<void(GameObject*)> giftVideo;
    std::function<void(GameObject*)> tripleVideo;
    std::function<void()> onward;
};

Text& label(GameObject& parent, std::string name, Vec2 position, Vec2 size, std::string content, int fontSize,
            Color color, TextAlign align = TextAlign::Center) {
    Text& t = ui_kit::text(parent, std::move(name), position, size, std::move(content), fontSize, color);
    t.alignment = align;
    return t;
}

// A video button: the label stays child 0, the video mark sits at its left.
Button& videoButton(World& world, GameObject& row, std::string name, float x, std::string_view art,
                    std::string caption) {
    // Built without a handler, because the callers' handlers need the button's own object, which
    // exists only once this call returns; they add it with addListener.
    Button& b = ui_kit::button(row, std::move(name), {x, 0}, {300, 120}, kWhite, std::move(caption), {},
                               ui_kit::sprite(world, art));
    // Moves the caption 32 to the right to make room for the video mark, which ends at -98 + 38 =
    // -60.
    if (Text* t = ui_kit::labelOf(b)) t->gameObject().setLocalPosition({32, 0, 0});
    ui_kit::image(b.gameObject(), "Icon", {-98, 0}, {76, 76}, kWhite, ui_kit::sprite(world, "UI/Icons/Video"))
        .raycastTarget = false;
    // Shown later than the panel: each comes with its own pop.
    panel_motion::popIn(b.gameObject(), 0, 0.3f, 0.35f);
    return b;
}

// The level row: 0 number, 1 -> 0 -> 0 multiplier, 2 caption.
void levelRow(World& world, GameObject& info, ResultPanelView& view) {
    GameObject& row = ui_kit::element(info, "Level", {0, 140}, {800, 90});
    // Wide enough for the campaign's three-figure levels, short of the badge at 160.
    Text& number = label(row, "Number", {85, 0}, {150, 90}, "1", 64, kInk, TextAlign::Left);
    number.bold = true;
    GameObject& badge = ui_kit::image(row, "Multiplier", {240, 0}, {160, 90}, kWhite,
                                      ui_kit::sprite(world, "UI/Hud/LevelBadge"))
                            .gameObject();
    GameObject& inner = ui_kit::element(badge, "Inner", {0, 0}, {160, 90});
    Text& multiplier = ui_kit::text(inner, "Text", {0, 0}, {160, 90}, "x1", 52, kWhite);
    multiplier.bold = true;
    label(row, "Caption", {-110, 0}, {220, 90}, "Level", 56, kInkSoft, TextAlign::Right);
    view.levelNumber = number.gameObject().id();
    view.multiplier = multiplier.gameObject().id();
}

// A payout figure with its caption under it.
Text& payout(GameObject& info, std::string name, float x, std::string caption) {
    Text& figure = ui_kit::text(info, std::move(name), {x, 40}, {300, 90}, "+0", 60, kGold);
    figure.bold = true;
    // The caption is a child of the figure, so it moves and hides with it; its height in the
    // information block is 40 - 55 = -15.
    ui_kit::text(figure.gameObject(), "Caption", {0, -55}, {300, 50}, std::move(caption), 34, kInkSoft);
    return figure;
}

// Information block: 0 level row, 1 coins, 2 bonus, 3 reward coin, 4 total.
void information(World& world, GameObject& body, bool glow, ResultPanelView& view) {
    GameObject& info = ui_kit::element(body, "Information", {0, 170}, {800, 380});
    levelRow(world, info, view);
    view.coins = payout(info, "Coins", -180, "Coins").gameObject().id();
    view.bonus = payout(info, "Bonus", 180, "Win bonus").gameObject().id();
    // The reward itself, left of the total and drawn under it.
    GameObject& reward = ui_kit::element(info, "Reward", {-270, -120}, {120, 120});
    // The rays come before the coin so that they turn behind it. This also shifts the coin: it is
    // child 1 of the reward with the glow and child 0 without.
    if (glow) {
        Image& rays = ui_kit::image(reward, "Glow", {0, 0}, {250, 250}, kRayTint,
                                    ui_kit::sprite(world, "UI/Effects/Rays"));
        rays.raycastTarget = false;
        panel_motion::spin(rays.gameObject());
    }
    ui_kit::image(reward, "Coin", {0, 0}, {100, 100}, kWhite, ui_kit::sprite(world, "UI/Icons/Coin"))
        .raycastTarget = false;
    // Grows from nothing, a quarter of a second after the panel opens, so the reward arrives after
    // the card has begun to appear.
    panel_motion::popIn(reward, 0.25f, 0, 0.45f);
    Text& total = ui_kit::text(info, "Total", {50, -120}, {640, 100}, "Total  +0", 72, kGold);
    total.bold = true;
    view.total = total.gameObject().id();
}

// Meter holder -> 0 the meter block (the track): 0 fill, 1 percent, 2 gift icon, 3 hint, 4 the two video
// buttons (gift meter, triple reward).
void meter(World& world, GameObject& body, const Bindings& bind, ResultPanelView& view) {
    GameObject& meterHolder = ui_kit::element(body, "Meter", {0, -170}, {800, 260});
    // The track is the block itself, so the fill draws over it in the same rectangle.
    Image& track = ui_kit::image(meterHolder, "Gift", {0, 80}, {620, 60}, kWhite,
                                 ui_kit::sprite(world, "UI/Hud/GiftMeterFrame"));
    track.raycastTarget = false;
    GameObject& block = track.gameObject();
    Image& fill = ui_kit::image(block, "Fill", {0, 0}, {620, 60}, kWhite,
                                ui_kit::sprite(world, "UI/Hud/GiftMeterFill"));
    fill.filled = true;
    fill.fillMethod = FillMethod::Horizontal;
    fill.raycastTarget = false;
    // White on the orange fill is too faint to read: the figure sits on a dark plate of its own, drawn
    // over the fill and under the text.
    ui_kit::image(fill.gameObject(), "Plate", {0, 0}, {150, 50}, kPlateInk,
                  ui_kit::sprite(world, "UI/Hud/LevelBadge"))
        .raycastTarget = false;
    Text& percent = ui_kit::text(block, "Percent", {0, 0}, {300, 60}, "0%", 40, kWhite);
    percent.bold = true;
    ui_kit::image(block, "Icon", {-365, 0}, {100, 100}, kWhite, ui_kit::sprite(world, "UI/Icons/Gift"))
        .raycastTarget = false;
    ui_kit::text(block, "Hint", {0, 62}, {700, 50}, "Fill the bar for a free outfit", 34, kInkSoft);
    GameObject& videos = ui_kit::element(block, "Videos", {0, -160}, {800, 130});
    Button& gift = videoButton(world, videos, "GiftVideo", -190, "UI/Buttons/Blue_300x120", "+10%");
    GameObject* giftObject = &gift.gameObject();
    gift.addListener([bind, giftObject] { bind.giftVideo(giftObject); });
    Button& triple = videoButton(world, videos, "TripleVideo", 190, "UI/Buttons/Green_300x120", "x3");
    GameObject* tripleObject = &triple.gameObject();
    triple.addListener([bind, tripleObject] { bind.tripleVideo(tripleObject); });
    videos.addComponent<RowLayout>().pitch = 380;
    view.meter = block.id();
    view.meterFill = fill.gameObject().id();
    view.meterPercent = percent.gameObject().id();
    view.giftVideo = giftObject->id();
    view.tripleVideo = tripleObject->id();
}

// Body: 0 title, 1 information block, 2 meter holder, 3 continue button.
GameObject& resultPanel(World& world, GameObject& canvas, std::string name, const std::string& title,
                        const std::string& onwardLabel, std::string_view onwardArt, bool glow,
                        const Bindings& bind, ResultPanelView& view) {
    // The body's children are created in the order title, information, meter, continue; another
    // order would change the indices noted above. The panel is switched off only after everything
    // is in place, and the view receives its ids last.
    GameObject& panel = ui_kit::windowLayer(canvas, std::move(name), {0, 0, 0, 0.55f}).gameObject();
    panel_motion::fadeIn(panel);
    GameObject& body = ui_kit::image(panel, "Body", {0, 0}, {900, 1100}, kWhite,
                                     ui_kit::sprite(world, "UI/Panels/Panel_900x1100"))
                           .gameObject();
    panel_motion::popIn(body);
    Text& heading = ui_kit::text(body, "Title", {0, 440}, {800, 140}, title, 96, kInk);
    heading.bold = true;
    panel_motion::popIn(heading.gameObject(), 0.12f, 0.4f, 0.45f);
    information(world, body, glow, view);
    meter(world, body, bind, view);
    // The action goes in directly, as it does not need to know which button was pressed.
    Button& onward = ui_kit::button(body, "Continue", {0, -440}, {420, 150}, kWhite, onwardLabel, bind.onward,
                                    ui_kit::sprite(world, onwardArt));
    panel_motion::popIn(onward.gameObject(), 0, 0.3f, 0.35f);
    panel.setActive(false);
    view.panel = panel.id();
    view.body = body.id();
    view.onward = onward.gameObject().id();
    return panel;
}

// Under the lost panel's videos, above Retry: why the duel went the enemy's way and what wins the
// next one. After the body's four parts, which the result routines address by position.
void lossReason(GameObject& lostPanel) {
    GameObject* body = lostPanel.child(0);
    if (!body) return;
    Text& reason = ui_kit::text(*body, "Reason", {0, -342}, {820, 56},
                                "Outpowered! Collect more dots to win.", 36, kInk);
    reason.bold = true;
}

}  // namespace

void buildResultPanels(World& world, GameplayController& gc) {
    World::BuildScope scope(world);
    GameObject& canvas = ui_kit::canvas(world, "ResultCanvas", 8);
    gc.winPanel =
        &resultPanel(world, canvas, "WinPanel", "Victory!", "Continue", "UI/Buttons/Green_420x150", true,
                     {[&gc](GameObject* t) { gc.watchVideoProcessGiftAccumulationWin(t); },
                      [&gc](GameObject* t) { gc.watchVideoX3Win(t); }, [&gc] { gc.nextMap(); }},
                     gc.views.win);
    gc.lostPanel =
        &resultPanel(world, canvas, "LostPanel", "Defeated", "Retry", "UI/Buttons/Orange_420x150", false,
                     {[&gc](GameObject* t) { gc.watchVideoProcessGiftAccumulationLost(t); },
                      [&gc](GameObject* t) { gc.watchVideoX3Lost(t); }, [&gc] { gc.replayMap(); }},
                     gc.views.lost);
    lossReason(*gc.lostPanel);
}

}  // namespace dd
