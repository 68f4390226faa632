#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/screen_layout.h"

namespace dd {

class Canvas;
class GameObject;
class World;

// Where an interface element lands on the screen, in pixels (origin bottom-left).
struct ScreenRect {
    Vec2 pivotPoint;  // the element's position
    Vec2 size;        // in pixels, scale applied
    Vec2 pivot{0.5f, 0.5f};
    float rotation = 0;  // degrees about z

    bool contains(Vec2 point) const;
    Vec2 corner(float u, float v) const;  // u, v in 0..1 from the bottom-left corner
};

// Layout of interface elements. A screen-space canvas is laid out in its scaler's reference units,
// centred on its area of the window; a world-space canvas sits in the world and is projected by the main
// camera.
namespace ui_layout {

// The nearest canvas at or above the object, or nullptr.
Canvas* canvasOf(const GameObject& object);
// The part of the window a canvas lays out in: the game's area, or the whole window for an SDK's views.
PixelArea areaOf(const Canvas& canvas);
// Pixels per canvas unit of a canvas on the current screen.
float pixelsPerUnit(const Canvas& canvas);
// The element's rectangle; nullopt when it has no rectangle or no canvas (or no camera for a
// world-space canvas).
std::optional<ScreenRect> screenRect(const GameObject& element);
// Any object's position on the screen (a world point for world objects, the canvas mapping for
// interface objects).
std::optional<Vec2> screenPoint(const GameObject& object);
// A world point of something inside the canvas (a sprite drawn on a menu), on the screen.
std::optional<Vec2> worldToScreen(const Canvas& canvas, Vec3 worldPoint);
// Active top-level canvases from the bottom of the picture to the top: world-space ones first, then
// screen-space ones, each group by sorting order.
std::vector<Canvas*> canvasesInDrawOrder(World& world);
// Visits the canvas's active objects in drawing order (parents before children, siblings in order)
// with the product of the canvas-group alphas above and at each one.
void forEachInDrawOrder(const Canvas& canvas, const std::function<void(GameObject&, float alpha)>& visit);

}  // namespace ui_layout

}  // namespace dd
