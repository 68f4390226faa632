#include "scenes/cover_screen.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/screen_layout.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"

namespace dd {

namespace {
float coverFactor(Vec2 have, Vec2 need) {
    if (have.x <= 0 || have.y <= 0) return 1;
    return std::max({1.0f, need.x / have.x, need.y / have.y});
}

// The pixels a backdrop centred on `centre` must span to reach every edge of the window.
Vec2 spanToWindowEdges(Vec2 centre, Vec2 window) {
    return {2 * std::max(centre.x, window.x - centre.x), 2 * std::max(centre.y, window.y - centre.y)};
}
}  // namespace

void CoverScreen::fit() {
    const Input& input = world().input();
    const Vec2 screen{static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
    if (screen.x <= 0 || screen.y <= 0) return;

    // Backdrops stand at the middle of the game's area, which sits higher than the window's middle
    // when the bottom is kept for a banner.
    if (auto* rect = getComponent<RectTransform>()) {
        const Canvas* canvas = ui_layout::canvasOf(gameObject());
        const float pixels = canvas ? ui_layout::pixelsPerUnit(*canvas) : 0;
        if (pixels <= 0) return;
        if (!measured_) {
            built_ = rect->size;
            measured_ = true;
        }
        const Vec2 span = spanToWindowEdges(ui_layout::areaOf(*canvas).centre(), screen);
        rect->size = built_ * coverFactor(built_, span * (1 / pixels));
        return;
    }
    const auto* renderer = getComponent<SpriteRenderer>();
    const Camera* camera = world().mainCamera();
    if (!renderer || !renderer->sprite || !camera) return;
    const Sprite& s = *renderer->sprite;
    const float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100;
    // A camera off the backdrop's middle sees further out on one side; the backdrop grows on both.
    const Vec2 off = camera->gameObject().position().xy() - gameObject().position().xy();
    const Vec2 span = spanToWindowEdges(world().system<ScreenLayout>().contentArea().centre(), screen) *
                      (1 / camera->pixelsPerUnit());
    const float k = coverFactor({s.width / ppu, s.height / ppu},
                                {span.x + 2 * std::fabs(off.x), span.y + 2 * std::fabs(off.y)});
    gameObject().setLocalScale({k, k, 1});
}

bool underCoverScreen(const GameObject& object) {
    const auto at = ui_layout::screenPoint(object);
    if (!at) return false;
    const Canvas* own = ui_layout::canvasOf(object);
    // The world and world-space canvases draw under every screen-space canvas.
    bool passed = !own || own->renderMode != RenderMode::ScreenSpace;
    bool covered = false;
    for (const Canvas* canvas : ui_layout::canvasesInDrawOrder(object.world())) {
        if (canvas->renderMode != RenderMode::ScreenSpace) continue;
        ui_layout::forEachInDrawOrder(*canvas, [&](GameObject& o, float) {
            if (&o == &object) passed = true;
            const CoverScreen* layer = passed && !covered ? o.getComponent<CoverScreen>() : nullptr;
            if (!layer || !layer->hidesBelow || !layer->enabled()) return;
            const Image* image = o.getComponent<Image>();
            const auto rect = ui_layout::screenRect(o);
            covered = image && image->enabled() && rect && rect->contains(*at);
        });
        if (covered) return true;
    }
    return false;
}

}  // namespace dd
