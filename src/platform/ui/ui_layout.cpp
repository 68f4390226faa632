/*
 * Maps interface elements to window pixels and sets the order in which they are drawn and
 * hit-tested. An element's transform is first made relative to its canvas, then canvas units
 * become pixels, by scale and centring for a screen-space canvas or through the main camera for a
 * world-space one. Nothing is cached: each call reads the current hierarchy, camera and window
 * size.
 */
#include "platform/ui/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/ui/screen_layout.h"
#include "platform/ui/ui.h"

namespace dd {

// Offsets the corner from the pivot, then rotates it about the pivot. With a centred pivot and
// size 200 by 100, corner(1, 1) is offset by (100, 50); at 90 degrees that becomes (-50, 100).
Vec2 ScreenRect::corner(float u, float v) const {
    const float dx = (u - pivot.x) * size.x;
    const float dy = (v - pivot.y) * size.y;
    const float c = std::cos(rotation * kDegToRad), s = std::sin(rotation * kDegToRad);
    return {pivotPoint.x + dx * c - dy * s, pivotPoint.y + dx * s + dy * c};
}

// Turns the point back by the element's rotation, so the test is against an upright rectangle.
// Points on the edges count as inside.
bool ScreenRect::contains(Vec2 point) const {
    const float c = std::cos(-rotation * kDegToRad), s = std::sin(-rotation * kDegToRad);
    const Vec2 d = point - pivotPoint;
    const float lx = d.x * c - d.y * s, ly = d.x * s + d.y * c;
    // A negative scale gives a negative size; without the absolute value its range would be empty
    // and no point could hit.
    const float left = -pivot.x * std::fabs(size.x), bottom = -pivot.y * std::fabs(size.y);
    return lx >= left && lx <= left + std::fabs(size.x) && ly >= bottom && ly <= bottom + std::fabs(size.y);
}

namespace ui_layout {

Canvas* canvasOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* canvas = o->getComponent<Canvas>()) return canvas;
    return nullptr;
}

PixelArea areaOf(const Canvas& canvas) {
    const Input& in = canvas.world().input();
    // A world-space canvas ignores overWholeWindow.
    if (canvas.renderMode == RenderMode::ScreenSpace && canvas.overWholeWindow)
        return {{0, 0}, {static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())}};
    return canvas.world().system<ScreenLayout>().contentArea();
}

float pixelsPerUnit(const Canvas& canvas) {
    if (canvas.renderMode == RenderMode::WorldSpace) {
        const Camera* cam = canvas.world().mainCamera();
        // The canvas's own scale counts here: at 100 pixels per world unit and scale 0.01, one
        // canvas unit is one pixel. Only the x scale is used, for both axes.
        return (cam ? cam->pixelsPerUnit() : 1) * canvas.gameObject().lossyScale().x;
    }
    const auto* scaler = canvas.getComponent<CanvasScaler>();
    const Vec2 area = areaOf(canvas).size;
    return scaler ? scaler->scaleFactor(area.x, area.y) : 1;
}

namespace {
// The element's position and z rotation relative to its canvas, in canvas units.
struct CanvasPlacement {
    Vec2 position;
    Vec2 scale;
    float rotation;
};

CanvasPlacement placement(const GameObject& element, const Canvas& canvas) {
    const GameObject& root = canvas.gameObject();
    const Vec3 local = root.inverseTransformPoint(element.position());
    const Vec3 rootScale = root.lossyScale();
    const Vec3 scale = element.lossyScale();
    // A canvas scaled to zero gives its elements zero scale instead of infinity or NaN.
    const auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    // Undoing the canvas's rotation first leaves only the element's turn within the canvas.
    const float rotation = (root.rotation().inverse() * element.rotation()).toEuler().z;
    return {{local.x, local.y}, {div(scale.x, rootScale.x), div(scale.y, rootScale.y)}, rotation};
}

// Canvas point (0, 0) is the centre of a screen-space area. In a 540 by 960 area starting at (0,
// 0), with 0.5 pixels per unit, (100, -200) lands on (320, 380).
std::optional<Vec2> canvasToScreen(const Canvas& canvas, Vec2 canvasPoint) {
    const World& world = canvas.world();
    if (canvas.renderMode == RenderMode::ScreenSpace) {
        const float ppu = pixelsPerUnit(canvas);
        const Vec2 centre = areaOf(canvas).centre();
        return Vec2{centre.x + canvasPoint.x * ppu, centre.y + canvasPoint.y * ppu};
    }
    const Camera* cam = world.mainCamera();
    if (!cam) return std::nullopt;
    const Vec3 worldPoint = canvas.gameObject().transformPoint({canvasPoint.x, canvasPoint.y, 0});
    const Vec3 s = cam->worldToScreenPoint(worldPoint);
    return Vec2{s.x, s.y};
}
}  // namespace

std::optional<ScreenRect> screenRect(const GameObject& element) {
    const auto* rect = element.getComponent<RectTransform>();
    const Canvas* canvas = canvasOf(element);
    if (!rect || !canvas) return std::nullopt;
    const CanvasPlacement p = placement(element, *canvas);
    const auto at = canvasToScreen(*canvas, p.position);
    if (!at) return std::nullopt;
    const float ppu = pixelsPerUnit(*canvas);
    ScreenRect r;
    r.pivotPoint = *at;
    // Canvas scale is divided out of p.scale and enters through ppu where it applies, so it is not
    // counted twice.
    r.size = {rect->size.x * p.scale.x * ppu, rect->size.y * p.scale.y * ppu};
    r.pivot = rect->pivot;
    r.rotation = p.rotation;
    return r;
}

std::vector<Canvas*> canvasesInDrawOrder(World& world) {
    std::vector<Canvas*> out;
    // Roots and children are pushed in reverse, so the stack pops them in hierarchy order.
    std::vector<GameObject*> stack(world.roots().rbegin(), world.roots().rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy() || o->destroyed()) continue;
        if (auto* canvas = o->getComponent<Canvas>(); canvas && canvas->isActiveAndEnabled()) {
            out.push_back(canvas);
            continue;  // a canvas inside a canvas is drawn as part of the outer one
        }
        stack.insert(stack.end(), o->children().rbegin(), o->children().rend());
    }
    // The sort must be stable: canvases with equal sortingOrder keep their hierarchy order, so the
    // later one stays on top.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        const bool aScreen = a->renderMode == RenderMode::ScreenSpace,
                   bScreen = b->renderMode == RenderMode::ScreenSpace;
        if (aScreen != bScreen) return !aScreen;
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

void forEachInDrawOrder(const Canvas& canvas, const std::function<void(GameObject&, float alpha)>& visit) {
    struct Item {
        GameObject* object;
        float alpha;
    };
    std::vector<Item> stack{{&canvas.gameObject(), 1.0f}};
    while (!stack.empty()) {
        Item item = stack.back();
        stack.pop_back();
        // Skipping an object skips its whole subtree, since its children are never pushed.
        if (!item.object->activeInHierarchy() || item.object->destroyed()) continue;
        float alpha = item.alpha;
        if (const auto* group = item.object->getComponent<CanvasGroup>(); group && group->enabled())
            alpha *= group->alpha;
        visit(*item.object, alpha);
        const auto& children = item.object->children();
        // Children inherit the alpha multiplied so far: a 0.5 group inside another 0.5 group is
        // visited with 0.25.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, alpha});
    }
}

std::optional<Vec2> worldToScreen(const Canvas& canvas, Vec3 worldPoint) {
    // The depth off the canvas plane is dropped, so the point is flattened onto the canvas before
    // it is mapped.
    const Vec3 local = canvas.gameObject().inverseTransformPoint(worldPoint);
    return canvasToScreen(canvas, {local.x, local.y});
}

std::optional<Vec2> screenPoint(const GameObject& object) {
    if (const Canvas* canvas = canvasOf(object))
        return canvasToScreen(*canvas, placement(object, *canvas).position);
    const Camera* cam = object.world().mainCamera();
    if (!cam) return std::nullopt;
    const Vec3 s = cam->worldToScreenPoint(object.position());
    return Vec2{s.x, s.y};
}

}  // namespace ui_layout
}  // namespace dd
