#include "platform/ui/ui.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/ui/ui_events.h"

namespace dd {

Vec2 Image::size() const {
    const auto* rect = getComponent<RectTransform>();
    return rect ? rect->size : Vec2{100, 100};
}

void Image::setSize(Vec2 size) {
    auto* rect = getComponent<RectTransform>();
    if (!rect) rect = &gameObject().addComponent<RectTransform>();
    rect->size = size;
}

void Image::setNativeSize() {
    if (sprite) setSize({static_cast<float>(sprite->width), static_cast<float>(sprite->height)});
}

void Button::awake() {
    world().system<UiEventSystem>();
}

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // Copy: a handler may add or remove listeners.
    const auto handlers = onClick_;
    for (const auto& h : handlers) h();
}

float CanvasScaler::scaleFactor(int screenWidth, int screenHeight) const {
    const float w = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    const float h = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    return std::exp2(w + (h - w) * matchWidthOrHeight);
}

void Camera::awake() {
    if (!world().mainCamera()) world().setMainCamera(this);
}

void Camera::onDestroy() {
    if (world().mainCamera() == this) world().setMainCamera(nullptr);
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    const Input& in = world().input();
    const float unitsPerPixel = 2 * orthographicSize / static_cast<float>(in.screenHeight());
    const Vec3 c = gameObject().position();
    return {c.x + (screen.x - in.screenWidth() * 0.5f) * unitsPerPixel,
            c.y + (screen.y - in.screenHeight() * 0.5f) * unitsPerPixel, c.z + screen.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 p) const {
    const Input& in = world().input();
    const float pixelsPerUnit = static_cast<float>(in.screenHeight()) / (2 * orthographicSize);
    const Vec3 c = gameObject().position();
    return {(p.x - c.x) * pixelsPerUnit + in.screenWidth() * 0.5f,
            (p.y - c.y) * pixelsPerUnit + in.screenHeight() * 0.5f, p.z - c.z};
}

}  // namespace dd
