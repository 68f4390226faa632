#include <string>

#include "audio/sound_controller.h"
#include "config/level_carrier.h"
#include "config/mode.h"
#include "config/save_game.h"
#include "config/static_var.h"
#include "platform/audio_source.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "presentation/rate_game.h"
#include "presentation/ui_controller.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "services/adnetone.h"
#include "services/adnetonevideo.h"
#include "services/adnettwo.h"
#include "services/ads_controller.h"
#include "services/analytics_logger.h"
#include "services/real_time.h"
#include "tutorial/tutorial.h"

namespace dd {

namespace {

constexpr Color kPanel{0.98f, 0.97f, 0.93f, 1};
constexpr Color kInk{0.16f, 0.17f, 0.24f, 1};
constexpr Color kAccent{0.96f, 0.55f, 0.18f, 1};
constexpr Color kGood{0.29f, 0.72f, 0.36f, 1};
constexpr Color kMuted{0.62f, 0.64f, 0.7f, 1};

// One audio group per sound and music key, named after it, holding a source with the clip of that name.
void buildSound(World& world) {
    World::BuildScope scope(world);
    GameObject& root = world.createObject("SoundController");
    GameObject& groups = world.createObject("AudioSources", &root);
    const auto group = [&](std::string_view name, bool loop) {
        GameObject& g = world.createObject(std::string(name), &groups);
        AudioSource& source = g.addComponent<AudioSource>();
        source.loadClip(name);
        source.loop = loop;
    };
    for (std::string_view name : StaticVar::keySoundNames) group(name, false);
    for (std::string_view name : StaticVar::keyMusicNames) group(name, true);
    root.addComponent<SoundController>();
}

// Settings: child 1 holds the rows (1 sound, 2 music, 3 vibration); in a row child 1 is the off
// marker and child 2 the on marker.
GameObject& buildSettingsPanel(GameObject& canvas, UIController& ui) {
    GameObject& panel = ui_kit::image(canvas, "SettingPanel", {0, 80}, {820, 900}, kPanel).gameObject();
    ui_kit::text(panel, "Title", {0, 340}, {700, 120}, "Settings", 72, kInk).bold = true;
    GameObject& rows = ui_kit::element(panel, "Rows", {0, -20}, {760, 600});
    ui_kit::element(rows, "Spacer", {0, 0}, {0, 0});
    struct Row {
        const char* label;
        void (UIController::*toggle)();
    } entries[] = {{"Sound", &UIController::setSound},
                   {"Music", &UIController::setMusic},
                   {"Vibration", &UIController::setVibration}};
    float y = 180;
    for (const Row& r : entries) {
        GameObject& row = ui_kit::element(rows, r.label, {0, y}, {720, 150});
        ui_kit::text(row, "Label", {-150, 0}, {400, 120}, r.label, 58, kInk).alignment = TextAlign::Left;
        auto toggle = r.toggle;
        ui_kit::button(row, "Off", {220, 0}, {220, 110}, kMuted, "OFF", [&ui, toggle] { (ui.*toggle)(); });
        ui_kit::button(row, "On", {220, 0}, {220, 110}, kGood, "ON", [&ui, toggle] { (ui.*toggle)(); });
        y -= 180;
    }
    ui_kit::button(panel, "Close", {0, -360}, {360, 120}, kAccent, "Close", [&ui, &panel] {
        ui.buttonMusic();
        ui.popupScaleOff(&panel);
    });
    panel.setActive(false);
    return panel;
}

RateGame& buildRatingDialog(GameObject& canvas, UIController& ui) {
    GameObject& dialog = ui_kit::image(canvas, "RateGamePanel", {0, 0}, {1080, 1920}, {0, 0, 0, 0.55f}).gameObject();
    GameObject& card = ui_kit::image(dialog, "Card", {0, 60}, {880, 700}, kPanel).gameObject();
    ui_kit::text(card, "Title", {0, 230}, {800, 120}, "Enjoying Dot Duel?", 64, kInk).bold = true;
    RateGame& rate = dialog.addComponent<RateGame>();
    for (int k = 0; k < 5; ++k) {
        Button& star = ui_kit::button(card, "Star" + std::to_string(k + 1), {-300.0f + 150.0f * k, 40}, {130, 130},
                                      kMuted, "", [&rate, k] { rate.RateApplication(k + 1); });
        ui_kit::image(star.gameObject(), "Lit", {0, 0}, {130, 130}, {1, 0.8f, 0.15f, 1});
        rate.starButton.push_back(&star);
    }
    rate.acceptButton = &ui_kit::button(card, "Accept", {160, -200}, {320, 120}, kGood, "Rate", [&rate] {
        rate.AcceptRating();
    });
    ui_kit::button(card, "Later", {-160, -200}, {320, 120}, kMuted, "Later", [&rate] { rate.RateLater(); });
    ui.rateGamePanel = &dialog;
    ui.rateGameScript = &rate;
    dialog.setActive(false);
    return rate;
}

// One hint overlay per tutorial step, under the tutorial's first child.
void buildTutorial(World& world, GameObject& canvas) {
    static constexpr const char* kHints[] = {
        "Tap Play to start your first duel",
        "Every dot you collect makes your archer stronger",
        "Touch dot 1 and drag along the lines",
        "Collect every dot, then lift your finger",
        "You won! Tap Continue",
        "Tap Continue to go back to the menu",
        "Open the outfit shop",
        "Roll for a new outfit",
        "A new look! Wear it with pride",
        "Close the shop",
        "Claim your daily reward",
        "Tap Play for your next duel",
    };
    World::BuildScope scope(world);
    GameObject& root = ui_kit::element(canvas, "Tutorial", {0, 0}, {1080, 1920});
    GameObject& panel = ui_kit::element(root, "TutorialPanel", {0, 0}, {1080, 1920});
    for (const char* hint : kHints) {
        GameObject& card = ui_kit::image(panel, "Hint", {0, -620}, {900, 170}, {0.1f, 0.12f, 0.2f, 0.85f}).gameObject();
        card.getComponent<Image>()->raycastTarget = false;  // a hint never blocks what it points at
        ui_kit::text(card, "Text", {0, 0}, {860, 150}, hint, 52, {1, 1, 1, 1});
        card.setActive(false);
    }
    root.addComponent<Tutorial>();
}

void buildUi(World& world) {
    World::BuildScope scope(world);
    GameObject& canvas = ui_kit::canvas(world, "Canvas", 10);
    GameObject& top = ui_kit::canvas(world, "Overlay", 50);
    GameObject& serviceObject = world.createObject("UIController");
    UIController& ui = serviceObject.addComponent<UIController>();
    ui.canvas = {canvas.getComponent<Canvas>(), top.getComponent<Canvas>()};

    ui.blackBG = &ui_kit::image(canvas, "BlackBG", {0, 0}, {1080, 1920}, {0, 0, 0, 0.5f}).gameObject();
    ui.blackBG->getComponent<Image>()->raycastTarget = false;
    ui.blackBG->setActive(false);

    GameObject& gold = ui_kit::element(canvas, "Gold", {330, 860}, {360, 110});
    GameObject& holder = ui_kit::image(gold, "Holder", {0, 0}, {360, 110}, {0, 0, 0, 0.35f}).gameObject();
    ui_kit::image(holder, "Coin", {-130, 0}, {80, 80}, {1, 0.78f, 0.2f, 1});
    ui_kit::text(holder, "Value", {40, 0}, {240, 100}, "0", 56, {1, 1, 1, 1}).bold = true;
    ui.goldPos = {&gold};

    ui.settingPanel = &buildSettingsPanel(top, ui);
    ui_kit::button(canvas, "SettingsButton", {-440, 860}, {110, 110}, kInk, "=", [&ui] {
        ui.buttonMusic();
        ui.settingPanel->setActive(true);
        ui.popupScale(ui.settingPanel);
    });
    buildRatingDialog(top, ui);

    GameObject& notice = ui_kit::image(top, "NoticePanel", {0, 300}, {900, 160}, {0.1f, 0.1f, 0.14f, 0.9f}).gameObject();
    ui.noticationText = &ui_kit::text(notice, "Text", {0, 0}, {860, 140}, "", 52, {1, 1, 1, 1});
    ui.noticationTextPanel = &notice;
    ui_kit::button(notice, "Close", {0, 0}, {900, 160}, {0, 0, 0, 0}, "", [&notice] { notice.setActive(false); });
    notice.setActive(false);

    buildTutorial(world, top);

    // Above everything: swallows touches for a moment after each button.
    ui.notRaycast = &ui_kit::image(top, "NotRaycast", {0, 0}, {1080, 1920}, {0, 0, 0, 0}).gameObject();
    ui.notRaycast->setActive(false);
}

}  // namespace

void buildServices(World& world) {
    World::BuildScope scope(world);
    world.createObject("SaveGame").addComponent<SaveGame>();
    // Survives reloads; the copy a reload builds destroys itself.
    world.createObject("LevelCarrier").addComponent<LevelCarrier>();
    world.createObject("Mode").addComponent<Mode>();
    GameObject& camera = world.createObject("Main Camera");
    camera.setPosition({0, 0, -10});
    camera.addComponent<Camera>();
    world.createObject("AnalyticsLogger").addComponent<AnalyticsLogger>();
    world.createObject("RealTime").addComponent<RealTime>();
    GameObject& ads = world.createObject("Ads");
    ads.addComponent<AdsController>();
    world.createObject("adnetone", &ads).addComponent<adnetone>();
    world.createObject("adnetonevideo", &ads).addComponent<adnetonevideo>();
    world.createObject("adnettwo", &ads).addComponent<adnettwo>();
    buildSound(world);
    buildUi(world);
    buildDuel(world);
}

void registerGameScenes(World& world) {
    world.scenes().registerScene("Loading", buildLoadingScene);
    world.scenes().registerScene("Gameplay", buildServices, {"Characters/1", "Characters/4", "UI"});
}

}  // namespace dd
