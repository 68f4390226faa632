#include <functional>
#include <string>

#include "duel/gameplay_controller.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"

namespace dd {

namespace {

constexpr Color kInk{0.16f, 0.17f, 0.24f, 1};
constexpr Color kGold{0.86f, 0.6f, 0.08f, 1};
constexpr Color kWhite{1, 1, 1, 1};

struct Bindings {
    std::function<void(GameObject*)> giftVideo;
    std::function<void(GameObject*)> tripleVideo;
    std::function<void()> onward;
};

// Body: 0 title, 1 information block, 2 meter holder, 3 continue button. Information block: 0 level
// (0 number, 1 -> 0 -> 0 multiplier), 1 coins, 2 bonus, 3 caption, 4 total. Meter block: 0 fill,
// 1 percent, 2 frame, 3 gift icon, 4 the two video buttons (gift meter, triple reward).
GameObject& resultPanel(World& world, GameObject& canvas, std::string name, const std::string& title,
                        const std::string& onwardLabel, std::string_view onwardArt, const Bindings& bind) {
    GameObject& panel = ui_kit::image(canvas, std::move(name), {0, 0}, {1080, 1920}, {0, 0, 0, 0.55f}).gameObject();
    GameObject& body = ui_kit::image(panel, "Body", {0, 0}, {900, 1100}, kWhite,
                                     ui_kit::sprite(world, "UI/Panels/Panel_900x1100")).gameObject();
    ui_kit::text(body, "Title", {0, 440}, {800, 140}, title, 96, kInk).bold = true;

    GameObject& info = ui_kit::element(body, "Information", {0, 170}, {800, 380});
    GameObject& levelRow = ui_kit::element(info, "Level", {0, 140}, {800, 90});
    ui_kit::text(levelRow, "Number", {-120, 0}, {300, 90}, "1", 64, kInk).bold = true;
    GameObject& badge = ui_kit::image(levelRow, "Multiplier", {200, 0}, {160, 90}, kWhite,
                                      ui_kit::sprite(world, "UI/Hud/LevelBadge")).gameObject();
    GameObject& inner = ui_kit::element(badge, "Inner", {0, 0}, {160, 90});
    ui_kit::text(inner, "Text", {0, 0}, {160, 90}, "x1", 52, kWhite).bold = true;
    ui_kit::text(info, "Coins", {-180, 30}, {300, 90}, "+0", 60, kGold).bold = true;
    ui_kit::text(info, "Bonus", {180, 30}, {300, 90}, "+0", 60, kGold);
    ui_kit::text(info, "Caption", {0, -50}, {700, 60}, "Gold won", 40, kInk);
    ui_kit::text(info, "Total", {0, -130}, {700, 100}, "Total  +0", 72, kGold).bold = true;

    GameObject& meterHolder = ui_kit::element(body, "Meter", {0, -170}, {800, 260});
    GameObject& meter = ui_kit::element(meterHolder, "Gift", {0, 0}, {800, 260});
    Image& fill = ui_kit::image(meter, "Fill", {0, 80}, {600, 44}, kWhite, ui_kit::sprite(world, "UI/Hud/GiftMeterFill"));
    fill.filled = true;
    fill.fillMethod = FillMethod::Horizontal;
    ui_kit::text(meter, "Percent", {0, 20}, {300, 60}, "0%", 44, kInk);
    ui_kit::image(meter, "Frame", {0, 80}, {620, 60}, kWhite, ui_kit::sprite(world, "UI/Hud/GiftMeterFrame"))
        .raycastTarget = false;
    ui_kit::image(meter, "Icon", {-360, 80}, {90, 90}, kWhite, ui_kit::sprite(world, "UI/Icons/Gift"));
    GameObject& videos = ui_kit::element(meter, "Videos", {0, -80}, {800, 130});
    Button& gift = ui_kit::button(videos, "GiftVideo", {-200, 0}, {300, 120}, kWhite, "+10%", {},
                                  ui_kit::sprite(world, "UI/Buttons/Blue_300x120"));
    GameObject* giftObject = &gift.gameObject();
    gift.addListener([bind, giftObject] { bind.giftVideo(giftObject); });
    Button& triple = ui_kit::button(videos, "TripleVideo", {200, 0}, {300, 120}, kWhite, "x3", {},
                                    ui_kit::sprite(world, "UI/Buttons/Green_300x120"));
    GameObject* tripleObject = &triple.gameObject();
    triple.addListener([bind, tripleObject] { bind.tripleVideo(tripleObject); });

    ui_kit::button(body, "Continue", {0, -440}, {420, 150}, kWhite, onwardLabel, bind.onward,
                   ui_kit::sprite(world, onwardArt));
    panel.setActive(false);
    return panel;
}

}  // namespace

void buildResultPanels(World& world, GameplayController& gc) {
    World::BuildScope scope(world);
    GameObject& canvas = ui_kit::canvas(world, "ResultCanvas", 8);
    gc.winPanel = &resultPanel(world, canvas, "WinPanel", "Victory!", "Continue", "UI/Buttons/Green_420x150",
                               {[&gc](GameObject* t) { gc.watchVideoProcessGiftAccumulationWin(t); },
                                [&gc](GameObject* t) { gc.watchVideoX3Win(t); }, [&gc] { gc.nextMap(); }});
    gc.lostPanel = &resultPanel(world, canvas, "LostPanel", "Defeated", "Retry", "UI/Buttons/Orange_420x150",
                                {[&gc](GameObject* t) { gc.watchVideoProcessGiftAccumulationLost(t); },
                                 [&gc](GameObject* t) { gc.watchVideoX3Lost(t); }, [&gc] { gc.replayMap(); }});
}

}  // namespace dd
