/*
 * Builds the ad views as trees of interface objects, and measures, refits, finds and destroys
 * them. Each open call makes a root canvas, lays out children in canvas units and returns only the
 * root's id; later calls look that id up again and do nothing if the view is gone. No state is
 * kept here: children are found by name, so the names given while building must match the paths
 * used in refresh and closeButton. Sizes are computed once on opening, and refresh must run again
 * for them to follow a changed window.
 */
#include "platform/ads/ad_overlay.h"

#include "platform/core/world.h"
#include "platform/ui/screen_layout.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"

namespace dd {

namespace {
constexpr Vec2 kReference{1080, 1920};
constexpr float kMatch = 0.5f;
// As tall as the room the game's column keeps for it, on every shape: the banner scales with the
// column, so it takes the same share of a landscape window as of the phone, and the game never has
// to give up height for it.
constexpr float kBannerHeight = ScreenLayout::kBannerRoom;

// The full-screen ad scales by both sides, the banner by the column.
enum class Fit { Screen, Column };

// Shared by makeCanvas and bannerHeight, so the height reported for a window comes from the same
// scaler settings as the strip drawn in it.
void setUp(CanvasScaler& scaler, Fit fit) {
    scaler.referenceResolution = kReference;
    scaler.matchWidthOrHeight = kMatch;
    if (fit == Fit::Column) scaler.screenMatchMode = ScreenMatchMode::Expand;
}

// Window size in canvas units: pixels divided by pixels per unit. At 2 pixels per unit a 1080 x
// 1920 window measures 540 x 960. A root without a Canvas counts as 1, so the result is then plain
// pixels.
Vec2 canvasSize(World& world, const GameObject& canvasRoot) {
    const auto* canvas = canvasRoot.getComponent<Canvas>();
    const float f = canvas ? ui_layout::pixelsPerUnit(*canvas) : 1;
    return {static_cast<float>(world.input().screenWidth()) / f,
            static_cast<float>(world.input().screenHeight()) / f};
}

GameObject& makeCanvas(World& world, const char* name, int sortingOrder, Fit fit) {
    GameObject& root = world.createObject(name);
    root.dontDestroyOnLoad();
    auto& canvas = root.addComponent<Canvas>();
    canvas.renderMode = RenderMode::ScreenSpace;
    canvas.sortingOrder = sortingOrder;
    canvas.overWholeWindow = true;  // an SDK's view, not part of the game's layout
    setUp(root.addComponent<CanvasScaler>(), fit);
    // Measured only after the Canvas is attached, since canvasSize would otherwise fall back to a
    // factor of 1.
    root.addComponent<RectTransform>().size = canvasSize(world, root);
    return root;
}

// The position is the local offset from the parent, with y pointing up: the card's title sits at
// +380 and its countdown at -330.
GameObject& element(World& world, GameObject& parent, const char* name, Vec2 size, Vec2 position) {
    GameObject& o = world.createObject(name, &parent);
    o.addComponent<RectTransform>().size = size;
    o.setLocalPosition({position.x, position.y, 0});
    return o;
}

Image& fill(GameObject& o, Color color, bool raycastTarget) {
    auto& image = o.addComponent<Image>();
    image.color = color;
    image.raycastTarget = raycastTarget;
    return image;
}

Text& label(GameObject& o, std::string text, int fontSize, Color color, bool bold = false) {
    auto& t = o.addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    t.alignment = TextAlign::Center;
    return t;
}

}  // namespace

ObjectId AdOverlay::openFullScreen(World& world, const std::string& title, const std::string& kind,
                                   bool closable, std::function<void()> onClose) {
    World::BuildScope scope(world);
    GameObject& root = makeCanvas(world, kFullScreenName, kSortingOrder, Fit::Screen);
    auto& group = root.addComponent<CanvasGroup>();
    group.blocksRaycasts = true;
    group.interactable = true;

    // The whole screen, so no touch reaches the game below while the ad is up.
    GameObject& dim = element(world, root, "Dim", canvasSize(world, root), {0, 0});
    fill(dim, {0, 0, 0, 0.78f}, true);

    // A fixed size that refresh leaves alone. On a canvas of exactly 1080 x 1920 units it leaves
    // 100 units free at each side and 370 above and below.
    GameObject& card = element(world, root, "Card", {880, 1180}, {0, 0});
    fill(card, {0.97f, 0.97f, 0.98f, 1}, true);
    label(element(world, card, "Title", {800, 100}, {0, 380}), title, 64, {0.1f, 0.1f, 0.12f, 1}, true);
    label(element(world, card, "Kind", {800, 70}, {0, 290}), kind, 44, {0.35f, 0.35f, 0.4f, 1});
    fill(element(world, card, "Art", {720, 400}, {0, 20}), {0.3f, 0.55f, 0.9f, 1}, false);
    // Starts empty; refresh writes the text through the path "Card/Countdown".
    label(element(world, card, "Countdown", {800, 90}, {0, -330}), "", 56, {0.1f, 0.1f, 0.12f, 1}, true);
    if (closable) {
        // Tucked into the card's top right corner: the right edge is at 310 + 110 = 420 of 440 and
        // the top edge at 515 + 50 = 565 of 590.
        GameObject& close = element(world, card, "Close", {220, 100}, {310, 515});
        fill(close, {0.2f, 0.2f, 0.24f, 1}, true);
        auto& button = close.addComponent<Button>();
        // Pressing the button does not close the view by itself; that is left to the callback.
        // Without a callback the button is still built but has no listener.
        if (onClose) button.addListener(std::move(onClose));
        label(element(world, close, "Label", {220, 100}, {0, 0}), "Close", 40, {1, 1, 1, 1}, true);
    }
    return root.id();
}

ObjectId AdOverlay::openBanner(World& world, const std::string& text, bool top) {
    World::BuildScope scope(world);
    // One below the full-screen ad, so that ad covers the banner when both are open.
    GameObject& root = makeCanvas(world, kBannerName, kSortingOrder - 1, Fit::Column);
    const Vec2 size = canvasSize(world, root);
    // Offset of the strip's centre that puts its outer side on the window's edge. With a canvas
    // 1920 units high and a strip of 100 it would be 960 - 50 = 910, negated for the bottom.
    const float edge = size.y / 2 - kBannerHeight / 2;
    GameObject& strip = element(world, root, "Strip", {size.x, kBannerHeight}, {0, top ? edge : -edge});
    fill(strip, {0.12f, 0.12f, 0.16f, 0.96f}, true);
    label(element(world, strip, "Label", {size.x, kBannerHeight}, {0, 0}), text, 40, {1, 1, 1, 1});
    return root.id();
}

// Needs no open banner: a scaler that belongs to no object supplies the factor that turns the
// strip's height in units into pixels.
float AdOverlay::bannerHeight(Vec2 window) {
    CanvasScaler scaler;
    setUp(scaler, Fit::Column);
    return kBannerHeight * scaler.scaleFactor(window.x, window.y);
}

// Closing a view twice, or one that has already gone, does nothing.
void AdOverlay::close(World& world, ObjectId view) {
    if (GameObject* o = world.get(view); o && !o->destroyed()) o->destroy();
}

bool AdOverlay::isOpen(const World& world, ObjectId view) {
    const GameObject* o = world.get(view);
    return o && !o->destroyed();
}

// Serves both kinds of view, because each child is optional: a full-screen ad has Dim and
// Card/Countdown, a banner has Strip. For a banner the countdown text goes unused.
void AdOverlay::refresh(World& world, ObjectId view, const std::string& countdown) {
    GameObject* root = world.get(view);
    if (!root || root->destroyed()) return;
    const Vec2 size = canvasSize(world, *root);
    if (auto* rect = root->getComponent<RectTransform>()) rect->size = size;
    if (GameObject* dim = root->find("Dim"))
        if (auto* rect = dim->getComponent<RectTransform>()) rect->size = size;
    if (GameObject* strip = root->find("Strip")) {
        if (auto* rect = strip->getComponent<RectTransform>()) rect->size.x = size.x;
        const float edge = size.y / 2 - kBannerHeight / 2;
        // The side is not stored anywhere; the sign of the present y tells top from bottom. That
        // works while the canvas is taller than the strip, which keeps the edge offset positive.
        strip->setLocalPosition({0, strip->localPosition().y > 0 ? edge : -edge, 0});
        if (GameObject* text = strip->find("Label"))
            if (auto* rect = text->getComponent<RectTransform>()) rect->size.x = size.x;
    }
    if (GameObject* o = root->find("Card/Countdown"))
        if (auto* text = o->getComponent<Text>()) text->text = countdown;
}

// Searches by name, so it finds the ad whichever network opened it. Only root objects are looked
// at, which is why makeCanvas creates the canvas without a parent.
GameObject* AdOverlay::fullScreen(const World& world) {
    for (GameObject* root : world.roots())
        if (root->name() == kFullScreenName && !root->destroyed() && root->activeSelf()) return root;
    return nullptr;
}

bool AdOverlay::fullScreenShowing(const World& world) {
    return fullScreen(world) != nullptr;
}

// Returns null for a view that is gone and for one opened as not closable, so callers must check
// the result.
Button* AdOverlay::closeButton(const World& world, ObjectId view) {
    GameObject* root = world.get(view);
    if (!root || root->destroyed()) return nullptr;
    GameObject* close = root->find("Card/Close");
    return close ? close->getComponent<Button>() : nullptr;
}

// An element without a screen point yields a default Vec2, which the caller cannot tell from a
// real point with those coordinates.
Vec2 AdOverlay::screenCenter(World&, const GameObject& element) {
    return ui_layout::screenPoint(element).value_or(Vec2{});
}

}  // namespace dd
