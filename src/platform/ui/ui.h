#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/resources/sprite.h"

// The drawable and interface data the game switches and reads. The renderer draws them; the game
// only sets their fields.
namespace dd {

// A sprite in world space, drawn by sorting layer then order.
class SpriteRenderer : public Component {
public:
    SpriteRef sprite;
    Color color;
    int sortingLayer = 0;
    int sortingOrder = 0;
    bool flipX = false;
};

// Size and pivot of an interface element, in its canvas's units. The position is the object's local
// position relative to its parent's pivot.
class RectTransform : public Component {
public:
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Component {
public:
    SpriteRef sprite;
    Color color;
    float fillAmount = 1;  // 0..1, used by filled images
    bool filled = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool raycastTarget = true;

    Vec2 size() const;
    void setSize(Vec2 size);
    // Sizes the element to the sprite's pixels.
    void setNativeSize();
};

// An image drawn from a texture without sprite settings; here the same pixels as an image.
class RawImage : public Component {
public:
    SpriteRef texture;
    Color color;
};

enum class TextAlign { Left, Center, Right };

class Text : public Component {
public:
    std::string text;
    Color color{0.1f, 0.1f, 0.1f, 1};
    int fontSize = 48;
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
};

class Button : public Component {
public:
    bool interactable = true;
    void addListener(std::function<void()> handler) { onClick_.push_back(std::move(handler)); }
    // What a press on the button does; ignored while not interactable or not active.
    void click();

protected:
    void awake() override;

private:
    std::vector<std::function<void()>> onClick_;
};

class Scrollbar : public Component {
public:
    float value = 0;  // 0..1
    float size = 0.2f;
};

// Multiplies the alpha of everything below it.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

enum class RenderMode { ScreenSpace, WorldSpace };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpace;
    int sortingOrder = 0;
    // A screen canvas is laid out in the game's area of the window (ScreenLayout); an SDK's own views
    // (the banner, a full-screen ad) are laid out over the whole window instead.
    bool overWholeWindow = false;
};

// The screen the interface is laid out for and the art is drawn for.
inline constexpr Vec2 kReferenceScreen{1080, 1920};

enum class ScreenMatchMode {
    MatchWidthOrHeight,  // by matchWidthOrHeight
    Expand,              // the whole reference rectangle stays on the screen, whatever its shape
};

// Scales a screen-space canvas laid out at the reference resolution to the screen.
class CanvasScaler : public Component {
public:
    Vec2 referenceResolution = kReferenceScreen;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 matches width, 1 height
    // Interface units to pixels for an area of this size (logarithmic blend, as layouts expect).
    float scaleFactor(float areaWidth, float areaHeight) const;
};

// Orthographic camera: `orthographicSize` is half the view's height in world units, the view being
// the game's area of the window (ScreenLayout); the world goes on beyond it to the window's edges.
class Camera : public Component {
public:
    float orthographicSize = 5;
    Color background{0.55f, 0.8f, 0.95f, 1};

    // Screen pixels (origin bottom-left) to a world point on the camera's plane.
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Vec3 worldToScreenPoint(Vec3 world) const;
    // Screen pixels a world unit spans.
    float pixelsPerUnit() const;

protected:
    void awake() override;
    void onDestroy() override;
};

}  // namespace dd
