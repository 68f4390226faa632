#include "platform/ui.h"
#include "platform/world.h"
#include "presentation/loading_scene.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"

namespace dd {

void buildLoadingScene(World& world) {
    World::BuildScope scope(world);
    GameObject& camera = world.createObject("Main Camera");
    camera.setPosition({0, 0, -10});
    camera.addComponent<Camera>().background = {0.36f, 0.62f, 0.92f, 1};

    GameObject& canvas = ui_kit::canvas(world, "Canvas", 0);
    ui_kit::text(canvas, "Title", {0, 380}, {1000, 220}, "Dot Duel", 150, {1, 1, 1, 1}).bold = true;
    ui_kit::text(canvas, "Tagline", {0, 230}, {1000, 90}, "One stroke. One arrow.", 56, {0.9f, 0.95f, 1, 1});

    GameObject& track = ui_kit::image(canvas, "Track", {0, -420}, {760, 44}, {0.1f, 0.2f, 0.4f, 0.45f}).gameObject();
    Image& bar = ui_kit::image(track, "Bar", {0, 0}, {760, 44}, {1, 0.8f, 0.25f, 1});
    bar.filled = true;
    bar.fillMethod = FillMethod::Horizontal;
    GameObject& left = ui_kit::element(track, "Left", {-380, 0}, {0, 0});
    GameObject& right = ui_kit::element(track, "Right", {380, 0}, {0, 0});
    GameObject& icon = ui_kit::image(canvas, "Icon", {-380, -420}, {84, 84}, {1, 1, 1, 1}).gameObject();
    Text& text = ui_kit::text(canvas, "Progress", {0, -520}, {800, 90}, "Loading...0%", 52, {1, 1, 1, 1});

    LoadingScene& loading = canvas.addComponent<LoadingScene>();
    loading.textProcess = &text;
    loading.imageProcess = &bar;
    loading.imageProcessIconMove = &icon;
    loading.pos = {&left, &right};
}

}  // namespace dd
