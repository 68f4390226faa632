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

// Pixels by which copies overlap: rounding moves a copy by a pixel, and without it a line of what lies
// behind shows at a seam.
constexpr float kSeamOverlap = 3;

// Copies of the art beside it are wanted where the window is wider than the art.
bool widerThanArt(Vec2 art, Vec2 need) {
    return art.x > 0 && art.y > 0 && need.x * art.y > need.y * art.x;
}

// Mirrored copies each side that, with the middle one, span `need` at the art's width `art`.
int wingsPerSide(float art, float need) {
    return art > 0 ? std::max(0, static_cast<int>(std::ceil((need / art - 1) / 2))) : 0;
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
        const Vec2 need = spanToWindowEdges(ui_layout::areaOf(*canvas).centre(), screen) * (1 / pixels);
        const Image* image = getComponent<Image>();
        // A plain colour has no art to mirror: it grows to cover.
        const bool wings = image && image->sprite && widerThanArt(built_, need);
        rect->size = built_ * (wings ? std::max(1.0f, need.y / built_.y) : coverFactor(built_, need));
        fitWings(wings ? wingsPerSide(rect->size.x, need.x) : 0, {rect->size.x - kSeamOverlap / pixels, 0});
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
    const Vec2 art{s.width / ppu, s.height / ppu};
    const Vec2 need{span.x + 2 * std::fabs(off.x), span.y + 2 * std::fabs(off.y)};
    const bool wings = widerThanArt(art, need);
    const float k = wings ? std::max(1.0f, need.y / art.y) : coverFactor(art, need);
    gameObject().setLocalScale({k, k, 1});
    fitWings(wings ? wingsPerSide(art.x * k, need.x) : 0,
             {art.x - kSeamOverlap / (camera->pixelsPerUnit() * k), 0});
}

void CoverScreen::fitWings(int perSide, Vec2 step) {
    const std::size_t wanted = 2 * static_cast<std::size_t>(perSide);
    while (wings_.size() < wanted) {
        GameObject& wing = world().createObject("Wing", &gameObject());
        if (const auto* image = getComponent<Image>()) {
            wing.addComponent<RectTransform>();
            Image& copy = wing.addComponent<Image>();
            copy.sprite = image->sprite;
            copy.color = image->color;
            copy.raycastTarget = false;
        } else if (const auto* renderer = getComponent<SpriteRenderer>()) {
            SpriteRenderer& copy = wing.addComponent<SpriteRenderer>();
            copy.sprite = renderer->sprite;
            copy.color = renderer->color;
            copy.sortingLayer = renderer->sortingLayer;
            copy.sortingOrder = renderer->sortingOrder;
        }
        wings_.push_back(wing.id());
    }
    const auto* rect = getComponent<RectTransform>();
    for (std::size_t i = 0; i < wings_.size(); ++i) {
        GameObject* wing = world().get(wings_[i]);
        if (!wing) continue;
        wing->setActive(i < wanted);
        if (i >= wanted) continue;
        // The nearest copies meet the art mirrored, so every seam joins like colours.
        const int place = static_cast<int>(i / 2) + 1;
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        const bool mirrored = place % 2 == 1;
        wing->setLocalPosition({side * place * step.x, side * place * step.y, 0});
        if (auto* own = wing->getComponent<RectTransform>(); own && rect) {
            own->size = rect->size;
            own->pivot = rect->pivot;
        }
        if (auto* copy = wing->getComponent<SpriteRenderer>())
            copy->flipX = mirrored;
        else
            wing->setLocalScale({mirrored ? -1.0f : 1.0f, 1, 1});
    }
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
