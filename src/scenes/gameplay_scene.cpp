#include <iterator>
#include <string>
#include <tuple>
#include <type_traits>

#include "audio/sound_controller.h"
#include "config/developer_options.h"
#include "config/level_carrier.h"
#include "config/mode.h"
#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "presentation/rate_game.h"
#include "presentation/save_status.h"
#include "presentation/ui_controller.h"
#include "scenes/character_template.h"
#include "scenes/cover_screen.h"
#include "scenes/panel_motion.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "services/adnetone.h"
#include "services/adnetonevideo.h"
#include "services/adnettwo.h"
#include "services/ads_controller.h"
#include "services/analytics_logger.h"
#include "services/real_time.h"

namespace dd {

namespace {

using ui_kit::kInk;
using ui_kit::kWhite;

// One audio group per sound and music key, named after it, holding a source with the clip of that name.
SoundController& buildSound(World& world) {
    World::BuildScope scope(world);
    GameObject& root = world.createObject("SoundController");
    GameObject& groups = world.createObject("AudioSources", &root);
    // The key serves twice, as the object's name and as the clip to load, so renaming a key
    // changes both.
    const auto group = [&](std::string_view name, bool loop) {
        GameObject& g = world.createObject(std::string(name), &groups);
        AudioSource& source = g.addComponent<AudioSource>();
        source.loadClip(name);
        source.loop = loop;
    };
    for (std::string_view name : StaticVar::keySoundNames) group(name, false);
    for (std::string_view name : StaticVar::keyMusicNames) group(name, true);
    // The controller is added last, when the AudioSources tree below its root is already complete.
    return root.addComponent<SoundController>();
}

// A settings row: its label with the icon before it; the row's control comes after them.
GameObject& settingsRow(GameObject& rows, const char* name, const char* icon, float y) {
    GameObject& row = ui_kit::element(rows, name, {0, y}, {720, 150});
    // The label has to be created first: it takes child 0, which leaves child 1 and 2 for the off
    // and on markers. The icon hangs on the label, not on the row, so its centre in the row is -60
    // - 240 = -300, just left of the label's edge at -240.
    GameObject& label = ui_kit::text(row, "Label", {-60, 0}, {360, 120}, name, 58, kInk).gameObject();
    label.getComponent<Text>()->alignment = TextAlign::Left;
    ui_kit::image(label, "Icon", {-240, 0}, {96, 96}, kInk, ui_kit::sprite(rows.world(), icon));
    return row;
}

// A popup card whose dark layer is a sibling drawn before it (the card's child order is fixed): the
// layer comes and goes with the card, whatever opens or closes it.
class DarkLayerFollows : public Component {
public:
    ObjectId layer;

protected:
    void onEnable() override { GameObject::setActive(world().get(layer), true); }
    void onDisable() override { GameObject::setActive(world().get(layer), false); }
};

// Settings: child 1 holds the rows (1 sound, 2 music, 3 vibration, then the store page's row); in a
// toggle row child 1 is the off marker and child 2 the on marker.
GameObject& buildSettingsPanel(GameObject& canvas, UIController& ui, SettingsView& view) {
    World& world = canvas.world();
    GameObject& layer = ui_kit::windowLayer(canvas, "SettingLayer", {0, 0, 0, 0.55f}).gameObject();
    panel_motion::fadeIn(layer);
    layer.setActive(false);
    GameObject& panel = ui_kit::image(canvas, "SettingPanel", {0, 80}, {900, 1100}, {1, 1, 1, 1},
                                      ui_kit::sprite(world, "UI/Panels/Panel_900x1100"))
                            .gameObject();
    ui_kit::text(panel, "Title", {0, 440}, {700, 120}, "Settings", 72, kInk).bold = true;
    GameObject& rows = ui_kit::element(panel, "Rows", {0, 0}, {760, 760});
    ui_kit::element(rows, "Spacer", {0, 0}, {0, 0});
    struct Row {
        const char* label;
        const char* icon;
        void (UIController::*toggle)();
    } entries[] = {{"Sound", "UI/Icons/Sound", &UIController::setSound},
                   {"Music", "UI/Icons/Music", &UIController::setMusic},
                   {"Vibration", "UI/Icons/Vibrate", &UIController::setVibration}};
    constexpr float kRowPitch = 180;
    float y = 270;
    static_assert(std::extent_v<decltype(entries)> == std::tuple_size_v<decltype(view.rows)>);
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        const Row& r = entries[i];
        GameObject& row = settingsRow(rows, r.label, r.icon, y);
        auto toggle = r.toggle;
        const auto marker = [&](const char* name, const char* sprite) {
            return ui_kit::button(
                       row, name, {220, 0}, {170, 90}, {1, 1, 1, 1}, "", [&ui, toggle] { (ui.*toggle)(); },
                       ui_kit::sprite(world, sprite))
                .gameObject()
                .id();
        };
        view.rows[i].off = marker("Off", "UI/Buttons/ToggleOff");
        view.rows[i].on = marker("On", "UI/Buttons/ToggleOn");
        y -= kRowPitch;
    }
    // Rating the game, whenever the player likes, not only when the rating dialog comes up.
    GameObject& rate = settingsRow(rows, "Rate", "UI/Icons/StarLit", y);
    Button& go = ui_kit::button(
        rate, "RateButton", {245, 0}, {110, 110}, {1, 1, 1, 1}, "",
        [&ui] {
            ui.buttonMusic();
            ui.rateGame();
        },
        ui_kit::sprite(world, "UI/Buttons/Orange_Round"));
    ui_kit::image(go.gameObject(), "Icon", {4, 2}, {64, 64}, kWhite, ui_kit::sprite(world, "UI/Icons/Play"))
        .raycastTarget = false;
    ui_kit::button(
        panel, "Close", {0, -440}, {300, 120}, {1, 1, 1, 1}, "Close",
        [&ui, &panel] {
            ui.buttonMusic();
            ui.popupScaleOff(&panel);
        },
        ui_kit::sprite(world, "UI/Buttons/Orange_300x120"));
    panel.addComponent<DarkLayerFollows>().layer = layer.id();
    panel.setActive(false);
    return panel;
}

// Developer runs show the frame rate at the top edge, above the level and between the corner buttons.
void buildFrameRateReadout(GameObject& canvas, UIController& ui) {
    // With its centre at 934 and a height of 50 the box ends at 959, one unit below the top edge
    // of a 1920-high canvas.
    Image& backdrop = ui_kit::image(canvas, "FrameRate", {0, 934}, {190, 50}, {0, 0, 0, 0.45f});
    backdrop.raycastTarget = false;
    Text& label =
        ui_kit::text(backdrop.gameObject(), "Label", {-45, 0}, {80, 50}, "FPS", 28, {1, 1, 1, 0.7f});
    label.alignment = TextAlign::Left;
    // The pointer is set in every run, including those where the readout stays hidden.
    ui.FPSText = &ui_kit::text(backdrop.gameObject(), "FPSText", {35, 0}, {100, 50}, "", 38, kWhite);
    ui.FPSText->alignment = TextAlign::Right;
    // The option is read once, while the scene is built; changing it later does not show or hide
    // the readout by itself.
    backdrop.gameObject().setActive(canvas.world().system<DeveloperOptions>().enabled);
}

// Builds the star dialog around a RateGame component on the dialog object itself. The stars report
// a rating, Accept and Later go to their own RateGame methods, and UIController keeps both the
// dialog and the component so that it can open them.
RateGame& buildRatingDialog(GameObject& canvas, UIController& ui) {
    GameObject& dialog = ui_kit::windowLayer(canvas, "RateGamePanel", {0, 0, 0, 0.55f}).gameObject();
    panel_motion::fadeIn(dialog);
    World& world = canvas.world();
    GameObject& card = ui_kit::image(dialog, "Card", {0, 60}, {900, 700}, {1, 1, 1, 1},
                                     ui_kit::sprite(world, "UI/Panels/Panel_900x700"))
                           .gameObject();
    panel_motion::popIn(card);
    ui_kit::text(card, "Title", {0, 230}, {800, 120}, "Enjoying Dot Duel?", 64, kInk).bold = true;
    RateGame& rate = dialog.addComponent<RateGame>();
    // k counts from 0 while ratings count from 1, so each handler captures its own copy of k and
    // passes k + 1. The stars stand at -300, -150, 0, 150 and 300, and their pops start at 0.2 s
    // for the first up to 0.2 + 4 * 0.07 = 0.48 s for the last.
    for (int k = 0; k < 5; ++k) {
        Button& star = ui_kit::button(
            card, "Star" + std::to_string(k + 1), {-300.0f + 150.0f * k, 40}, {130, 130}, {1, 1, 1, 1}, "",
            [&rate, k] { rate.RateApplication(k + 1); }, ui_kit::sprite(world, "UI/Icons/StarUnlit"));
        // The lit star has the size of the unlit one and lies over it, so hiding or showing this
        // child changes the star's look.
        ui_kit::image(star.gameObject(), "Lit", {0, 0}, {130, 130}, {1, 1, 1, 1},
                      ui_kit::sprite(world, "UI/Icons/StarLit"));
        // The stars light up one after another once the card is in.
        panel_motion::popIn(star.gameObject(), 0.2f + 0.07f * static_cast<float>(k), 0.3f, 0.35f);
        // Pushed in rating order: index 0 is the star that gives 1.
        rate.starButton.push_back(&star);
    }
    rate.acceptButton = &ui_kit::button(
        card, "Accept", {170, -200}, {300, 120}, {1, 1, 1, 1}, "Rate", [&rate] { rate.AcceptRating(); },
        ui_kit::sprite(world, "UI/Buttons/Green_300x120"));
    ui_kit::button(
        card, "Later", {-170, -200}, {300, 120}, {1, 1, 1, 1}, "Later", [&rate] { rate.RateLater(); },
        ui_kit::sprite(world, "UI/Buttons/Grey_300x120"));
    ui.rateGamePanel = &dialog;
    ui.rateGameScript = &rate;
    dialog.setActive(false);
    return rate;
}

void buildUi(World& world, SoundController& sound) {
    World::BuildScope scope(world);
    GameObject& canvas = ui_kit::canvas(world, "Canvas", 10);
    GameObject& top = ui_kit::canvas(world, "Overlay", 50);
    GameObject& serviceObject = world.createObject("UIController");
    UIController& ui = serviceObject.addComponent<UIController>();

    ui.blackBG = &ui_kit::windowLayer(canvas, "BlackBG", {0, 0, 0, 0.5f}).gameObject();
    ui.blackBG->getComponent<Image>()->raycastTarget = false;
    ui.blackBG->setActive(false);

    GameObject& gold = ui_kit::element(canvas, "Gold", {330, 860}, {360, 110});
    GameObject& holder =
        ui_kit::image(gold, "Holder", {0, 0}, {360, 110}, {0.1f, 0.14f, 0.3f, 0.45f}).gameObject();
    ui_kit::image(holder, "Coin", {-130, 0}, {96, 96}, {1, 1, 1, 1}, ui_kit::sprite(world, "UI/Icons/Coin"));
    // Room for six figures on one line on every screen shape.
    ui_kit::text(holder, "Value", {45, 0}, {260, 100}, "0", 56, {1, 1, 1, 1}).bold = true;
    ui.goldPos = {&gold};
    // Under the gold, clear of the board, its Hint button and the pause button.
    Text& saveNote = ui_kit::text(canvas, "SaveStatus", {160, 772}, {700, 40}, "", 26, kInk);
    saveNote.alignment = TextAlign::Right;
    saveNote.gameObject().setActive(false);
    serviceObject.addComponent<SaveStatus>().text = &saveNote;

    // The hints first: the popups opened over them cover them.
    buildTutorial(world, top);
    ui.settingPanel = &buildSettingsPanel(top, ui, sound.settingsView);
    buildRatingDialog(top, ui);

    // Above the board's Hint button and below the pause button at every screen shape, so a notice
    // never takes a press meant for either.
    GameObject& notice = ui_kit::image(top, "NoticePanel", {0, 470}, {900, 160}, {1, 1, 1, 1},
                                       ui_kit::sprite(world, "UI/Panels/Notice_900x160"))
                             .gameObject();
    panel_motion::popIn(notice, 0, 0.7f, 0.3f);
    ui.noticationText = &ui_kit::text(notice, "Text", {0, 0}, {860, 140}, "", 52, {1, 1, 1, 1});
    ui.noticationTextPanel = &notice;
    ui_kit::button(notice, "Close", {0, 0}, {900, 160}, {0, 0, 0, 0}, "",
                   [&notice] { notice.setActive(false); });
    notice.setActive(false);

    buildFrameRateReadout(top, ui);

    // Above everything: swallows touches for a moment after each button.
    ui.notRaycast = &ui_kit::windowLayer(top, "NotRaycast", {0, 0, 0, 0}).gameObject();
    ui.notRaycast->setActive(false);
}

}  // namespace

// Builds the whole Gameplay scene; the order of the calls is part of the contract. The menu panel
// looks up "UIController" by name and leaves out its settings button if there is none, so buildUi
// comes before the duel and its screens. buildDuel returns the controller that the shop and the
// rewards take.
void buildServices(World& world) {
    World::BuildScope scope(world);
    world.createObject("SaveGame").addComponent<SaveGame>();
    // Survives reloads; the copy a reload builds destroys itself.
    world.createObject("LevelCarrier").addComponent<LevelCarrier>();
    world.createObject("Mode").addComponent<Mode>();
    GameObject& camera = world.createObject("Main Camera");
    camera.setPosition({0, 0, -10});
    camera.addComponent<Camera>();
    // Sky and ground behind everything: 1080 x 1920 pixels at 100 a unit fill the fitted 9:16 view.
    SpriteRenderer& backdrop = world.createObject("Background").addComponent<SpriteRenderer>();
    backdrop.sprite = ui_kit::sprite(world, "UI/Background");
    // The low layer keeps the backdrop behind the other sprites whatever the order of creation.
    backdrop.sortingLayer = -100;
    backdrop.gameObject().addComponent<CoverScreen>();  // taller or wider screens than 9:16 too
    world.createObject("AnalyticsLogger").addComponent<AnalyticsLogger>();
    world.createObject("RealTime").addComponent<RealTime>();
    GameObject& ads = world.createObject("Ads");
    ads.addComponent<AdsController>();
    world.createObject("adnetone", &ads).addComponent<adnetone>();
    world.createObject("adnetonevideo", &ads).addComponent<adnetonevideo>();
    world.createObject("adnettwo", &ads).addComponent<adnettwo>();
    buildUi(world, buildSound(world));
    // The duellists' templates and the pit below the play area that takes the fallen parts.
    registerCharacterTemplates(world);
    buildBordelDestroy(world);
    GameplayController& gc = buildDuel(world);
    buildShop(world, gc.views.menu);
    buildRewards(world, gc);
    // Every screen-space canvas follows the screen's shape, not only the service's own two.
    if (GameObject* uiObject = world.find("UIController"))
        if (auto* ui = uiObject->getComponent<UIController>()) {
            // Emptied first, so that no canvas is listed twice. The scan comes last to catch the
            // canvases of all builders above, and it looks at root objects only: a canvas nested
            // under another object, or created later, is not in the list.
            ui->canvas.clear();
            for (GameObject* root : world.roots())
                if (auto* canvas = root->getComponent<Canvas>();
                    canvas && canvas->renderMode == RenderMode::ScreenSpace)
                    ui->canvas.push_back(canvas);
        }
}

// Ties scene names to their builders; no scene is built here.
void registerGameScenes(World& world) {
    world.scenes().registerScene("Loading", buildLoadingScene);
    world.scenes().registerScene("Gameplay", buildServices, {"Characters/1", "Characters/4", "UI"});
}

}  // namespace dd
