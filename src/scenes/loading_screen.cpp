/*
 * Builds the first screen's objects under one canvas, then gives the parts that change to a
 * LoadingScene component on that canvas. Nothing here advances the progress: the label, bar and
 * icon only get their starting state. The component receives the addresses of these objects, so
 * the objects must be built before it is wired up.
 */
#include "platform/core/frame_loop.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "presentation/loading_scene.h"
#include "scenes/cover_screen.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"

namespace dd {

void buildLoadingScene(World& world) {
    World::BuildScope scope(world);
    GameObject& camera = world.createObject("Main Camera");
    camera.setPosition({0, 0, -10});
    camera.addComponent<Camera>().background = {0.36f, 0.62f, 0.92f, 1};

    // No match controller fits this scene to the window, so the column keeps itself whole on any shape
    // and the backdrop reaches the window's edges.
    GameObject& canvas = ui_kit::canvas(world, "Canvas", 0);
    canvas.getComponent<CanvasScaler>()->screenMatchMode = ScreenMatchMode::Expand;
    ui_kit::image(canvas, "Background", {0, 0}, {1080, 1920}, {1, 1, 1, 1},
                  ui_kit::sprite(world, "UI/Background"))
        .gameObject()
        .addComponent<CoverScreen>();
    // Built before the title so that it draws underneath, shifted 6 units right and 6 down (614
    // against 620). Its text and size must match the title's or the shadow stops lining up.
    ui_kit::text(canvas, "Shadow", {6, 614}, {1000, 220}, "Dot Duel", 150, {0.1f, 0.2f, 0.4f, 0.35f}).bold =
        true;
    ui_kit::text(canvas, "Title", {0, 620}, {1000, 220}, "Dot Duel", 150, {1, 1, 1, 1}).bold = true;
    ui_kit::text(canvas, "Tagline", {0, 470}, {1000, 90}, "One stroke. One arrow.", 56,
                 {0.16f, 0.22f, 0.4f, 1});

    GameObject& track = ui_kit::image(canvas, "Track", {0, -420}, {700, 60}, {1, 1, 1, 1},
                                      ui_kit::sprite(world, "UI/Hud/GiftMeterFrame"))
                            .gameObject();
    // A child of the track with the same rectangle, so the fill lies exactly over the frame.
    Image& bar = ui_kit::image(track, "Bar", {0, 0}, {700, 60}, {1, 1, 1, 1},
                               ui_kit::sprite(world, "UI/Hud/GiftMeterFill"));
    bar.filled = true;
    bar.fillMethod = FillMethod::Horizontal;
    // Empty, zero-sized markers for the ends of the icon's path, 10 units inside the track's edges
    // (700 / 2 = 350).
    GameObject& left = ui_kit::element(track, "Left", {-340, 0}, {0, 0});
    GameObject& right = ui_kit::element(track, "Right", {340, 0}, {0, 0});
    // Parented to the canvas, not the track, so its start repeats the left marker's place in
    // canvas units: 0 - 340 across, -420 + 0 up. Moving the track means changing this too.
    GameObject& icon = ui_kit::image(canvas, "Icon", {-340, -420}, {110, 110}, {1, 1, 1, 1},
                                     ui_kit::sprite(world, "UI/Icons/Coin"))
                           .gameObject();
    Text& text = ui_kit::text(canvas, "Progress", {0, -520}, {800, 90}, "Loading...0%", 52, {1, 1, 1, 1});
    text.bold = true;

    LoadingScene& loading = canvas.addComponent<LoadingScene>();
    loading.textProcess = &text;
    loading.imageProcess = &bar;
    loading.imageProcessIconMove = &icon;
    // Left comes first, matching the end where the icon starts.
    loading.pos = {&left, &right};
    loading.shownBefore = secondsShownBeforeFirstFrame();
}

}  // namespace dd
