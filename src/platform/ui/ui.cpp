/*
 * Holds the behaviour of UI images, buttons, canvas scaling and the camera. Both camera
 * conversions work from the content area that ScreenLayout gives, not the whole window, so what
 * they map stays in line with the layout. The orthographic size is half that area's height in
 * world units.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/ui/screen_layout.h"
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

float CanvasScaler::scaleFactor(float areaWidth, float areaHeight) const {
    if (screenMatchMode == ScreenMatchMode::Expand)
        return std::min(areaWidth / referenceResolution.x, areaHeight / referenceResolution.y);
    // Blending logarithms lets opposite ratios cancel: width at twice and height at half the
    // reference, matched at 0.5, give a scale of 1.
    const float w = std::log2(areaWidth / referenceResolution.x);
    const float h = std::log2(areaHeight / referenceResolution.y);
    return std::exp2(w + (h - w) * matchWidthOrHeight);
}

void Camera::awake() {
    // The first camera to wake becomes the main one; later ones leave it in place.
    if (!world().mainCamera()) world().setMainCamera(this);
}

void Camera::onDestroy() {
    if (world().mainCamera() == this) world().setMainCamera(nullptr);
}

float Camera::pixelsPerUnit() const {
    return world().system<ScreenLayout>().contentArea().size.y / (2 * orthographicSize);
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    const PixelArea area = world().system<ScreenLayout>().contentArea();
    const Vec2 centre = area.centre();
    // Inverse of pixelsPerUnit: with size 5 and an area 1000 pixels tall, 100 pixels make one
    // unit.
    const float unitsPerPixel = 2 * orthographicSize / area.size.y;
    const Vec3 c = gameObject().position();
    return {c.x + (screen.x - centre.x) * unitsPerPixel, c.y + (screen.y - centre.y) * unitsPerPixel,
            c.z + screen.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 p) const {
    const Vec2 centre = world().system<ScreenLayout>().contentArea().centre();
    const float ppu = pixelsPerUnit();
    const Vec3 c = gameObject().position();
    return {(p.x - c.x) * ppu + centre.x, (p.y - c.y) * ppu + centre.y, p.z - c.z};
}

}  // namespace dd
