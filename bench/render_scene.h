/*
 * Builds a fixed world and a memory target of the same size, so that the render benchmarks time
 * the same picture on each run. Constructing a Scene does the whole set-up: shape() computes the
 * sprites pixel by pixel, and the private helpers hang them and the texts on objects in the world.
 * The constructor draws nothing; a caller first checks target for null, then passes tw.world() to
 * target->draw. Between frames a caller may change the text behind gold to give the renderer a new
 * string.
 */
#pragma once

// One gameplay-like frame for the software renderer: a full-screen backdrop, two figures of sprite
// parts, the 11 x 11 board on its world canvas with lines, and an interface with texts, a radial meter
// and a faded panel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/headless/test_world.h"
#include "platform/sdl/offscreen.h"
#include "platform/ui/ui.h"

namespace dd::bench {

// A disc or a rounded box with soft edges, so blending has real work; radius 0 is an opaque box.
inline SpriteRef shape(int w, int h, Color c, float radius, float pivotX = 0.5f) {
    auto s = std::make_shared<Sprite>();
    s->width = w;
    s->height = h;
    s->pivot = {pivotX, 0.5f};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The distance is measured from an inner core that lies radius inside the edges, so
            // only the corners are rounded. For a 40 x 160 limb with radius 18 the core reaches 2
            // from the middle across: the corner pixel gets dx = dy = 17.5, a distance of 24.7 and
            // cover 0, while halfway down the left edge the distance is 17.5 and cover is 1.
            const float dx = std::max(std::fabs(x + 0.5f - w / 2.0f) - (w / 2.0f - radius), 0.0f);
            const float dy = std::max(std::fabs(y + 0.5f - h / 2.0f) - (h / 2.0f - radius), 0.0f);
            // Radius 0 needs its own case: the formula would give 0 - 0 + 0.5, a half-transparent
            // box.
            const float cover =
                radius > 0 ? std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f) : 1.0f;
            // Row 0 keeps the full colour and the rows darken to about three quarters of it at the
            // last.
            const float shade = 0.75f + 0.25f * (1 - static_cast<float>(y) / h);
            // Cover goes into alpha alone, so colour is not premultiplied. Nothing clamps here, so
            // the channels of c must lie between 0 and 1 to fit a byte.
            s->rgba.insert(s->rgba.end(), {std::uint8_t(c.r * shade * 255), std::uint8_t(c.g * shade * 255),
                                           std::uint8_t(c.b * shade * 255), std::uint8_t(c.a * cover * 255)});
        }
    return s;
}

// Members are initialised in the order declared, so tw, target and dot are ready when the
// constructor body starts to add objects.
struct Scene {
    headless::TestWorld tw;
    std::unique_ptr<OffscreenTarget> target;
    // Set by addInterface and owned by the world in tw, so it is valid only as long as the Scene.
    Text* gold = nullptr;
    const SpriteRef dot = shape(64, 64, {1, 1, 1, 1}, 32);  // the board's dots and the gift meter

    Scene(int width, int height)
        : tw(options(width, height)), target(OffscreenTarget::create(width, height)) {
        auto& cam = world().createObject("Main Camera").addComponent<Camera>();
        cam.orthographicSize = 9.6f;
        sprite(shape(1080, 1920, {0.55f, 0.8f, 0.6f, 1}, 0), {0, 0, 0}, {}, {1, 1, 1, 1}, -10);  // opaque
        addFigures();
        addBoard();
        addInterface();
    }

    // Static because it runs in the initialiser list, before tw exists.
    static headless::TestWorld::Options options(int width, int height) {
        headless::TestWorld::Options o;
        o.screenWidth = width;
        o.screenHeight = height;
        return o;
    }

private:
    World& world() { return tw.world(); }

    GameObject* sprite(SpriteRef s, Vec3 at, Vec3 euler, Color color, int order,
                       GameObject* parent = nullptr) {
        GameObject& o = world().createObject("Part", parent);
        o.setLocalPosition(at);
        o.setLocalEulerAngles(euler);
        auto& r = o.addComponent<SpriteRenderer>();
        r.sprite = std::move(s);
        r.color = color;
        r.sortingOrder = order;
        return &o;
    }

    // Without a sprite the image has only its colour and size, as the board's lines do.
    Image* element(GameObject& parent, Vec2 at, Vec2 size, Color color, SpriteRef s = nullptr) {
        GameObject& o = world().createObject("Element", &parent);
        o.setLocalPosition({at.x, at.y, 0});
        o.addComponent<RectTransform>().size = size;
        Image& i = o.addComponent<Image>();
        i.color = color;
        i.sprite = std::move(s);
        return &i;
    }

    Text* text(GameObject& parent, Vec2 at, Vec2 size, std::string s, int fontSize, TextAlign align,
               bool bold, Color color) {
        GameObject& o = world().createObject("Text", &parent);
        o.setLocalPosition({at.x, at.y, 0});
        o.addComponent<RectTransform>().size = size;
        Text& t = o.addComponent<Text>();
        t.text = std::move(s);
        t.fontSize = fontSize;
        t.alignment = align;
        t.bold = bold;
        t.color = color;
        return &t;
    }

    // Two figures of sprite parts, the enemy facing left.
    void addFigures() {
        // Each sprite is made once and shared by both figures. The body is white so that the shirt
        // colour alone decides its tint.
        const SpriteRef limb = shape(40, 160, {0.9f, 0.75f, 0.6f, 1}, 18);
        const SpriteRef body = shape(120, 220, {1, 1, 1, 1}, 40);
        const SpriteRef head = shape(130, 130, {0.95f, 0.8f, 0.65f, 1}, 65);
        const SpriteRef bow = shape(20, 260, {0.45f, 0.3f, 0.15f, 1}, 8);
        for (int side : {-1, 1}) {
            GameObject& figure = world().createObject(side < 0 ? "Hero" : "Enemy");
            figure.setLocalPosition({side * 3.3f, -6.2f, 0});
            // Half a turn about y negates local x, so one set of offsets serves both sides: the
            // bow at 1.3 lands at -3.3 + 1.3 = -2 for the hero and 3.3 - 1.3 = 2 for the enemy.
            figure.setLocalEulerAngles({0, side < 0 ? 0.0f : 180.0f, 0});
            const Color shirt = side < 0 ? Color{0.2f, 0.4f, 0.9f, 1} : Color{0.85f, 0.2f, 0.2f, 1};
            sprite(body, {0, 0, 0}, {}, shirt, 1, &figure);
            sprite(head, {0, 1.7f, 0}, {}, {1, 1, 1, 1}, 2, &figure);
            sprite(limb, {-0.3f, -1.8f, 0}, {0, 0, 8}, shirt, 0, &figure);
            sprite(limb, {0.3f, -1.8f, 0}, {0, 0, -8}, shirt, 0, &figure);
            sprite(limb, {0.5f, 0.4f, 0}, {0, 0, 70}, {1, 1, 1, 1}, 3, &figure);
            sprite(bow, {1.3f, 0.4f, 0}, {0, 0, 0}, {1, 1, 1, 1}, 4, &figure);
        }
    }

    // The board: 11 x 11 dots 85 units apart, a stroke of lines, a few small black dots.
    void addBoard() {
        GameObject& board = world().createObject("Board");
        board.addComponent<Canvas>().renderMode = RenderMode::WorldSpace;
        // Brings layout units down to world units: dots 85 apart stand 0.85 apart, and the grid is
        // 8.5 wide.
        board.setLocalScale({0.01f, 0.01f, 1});
        board.setLocalPosition({0, 1.2f, 0});
        // Cells count from 1 to 11 with 6 in the middle, giving -425 to 425.
        auto cell = [](int c) { return (c - 6) * 85.0f; };
        for (int i = 1; i < 11; ++i) {
            Image* line = element(board, {cell(i), cell(i % 3 + 4)}, {120, 14}, {0.3f, 0.3f, 0.3f, 0.6f});
            // The pivot moves to the left end so that the line turns about its starting dot and
            // not about its own middle.
            line->gameObject().getComponent<RectTransform>()->pivot = {0, 0.5f};
            // Gives ten different but repeatable slants: 37 degrees for i = 1, 74 for 2, and 111 %
            // 90 = 21 for 3.
            line->gameObject().setLocalEulerAngles({0, 0, static_cast<float>(i * 37 % 90)});
        }
        // All 121 dots share one sprite and differ only in tint; the dark ones are those where x +
        // y divides by 4, 31 in all.
        for (int y = 1; y <= 11; ++y)
            for (int x = 1; x <= 11; ++x)
                element(board, {cell(x), cell(y)}, {44, 44},
                        (x + y) % 4 ? Color{0.2f, 0.45f, 1, 1} : Color{0.1f, 0.1f, 0.1f, 1}, dot);
    }

    // Interface: a top bar with level and gold, a radial gift meter and a faded panel of text.
    void addInterface() {
        GameObject& ui = world().createObject("Canvas");
        ui.addComponent<Canvas>().sortingOrder = 1;
        ui.addComponent<CanvasScaler>();
        const SpriteRef box = shape(128, 64, {1, 1, 1, 1}, 24);
        element(ui, {0, 880}, {1040, 140}, {0, 0, 0, 0.35f}, box);
        text(ui, {-300, 880}, {400, 120}, "Level 12", 64, TextAlign::Left, true, {1, 1, 1, 1});
        gold = text(ui, {320, 880}, {360, 120}, "1250", 60, TextAlign::Right, true, {1, 0.85f, 0.2f, 1});
        text(ui, {-330, -80}, {300, 80}, "Lv. 13", 54, TextAlign::Center, true, {1, 1, 1, 1});
        text(ui, {330, -80}, {300, 80}, "Lv. 42", 54, TextAlign::Center, true, {1, 1, 1, 1});
        // Reuses the 64-pixel dot at 160 units, so the meter also exercises scaling; a fill of 0.7
        // is 252 degrees of the circle.
        Image* meter = element(ui, {420, 700}, {160, 160}, {1, 0.6f, 0.1f, 1}, dot);
        meter->filled = true;
        meter->fillMethod = FillMethod::Radial360;
        meter->fillAmount = 0.7f;
        Image* bar = element(ui, {0, -860}, {700, 40}, {0.2f, 0.9f, 0.3f, 1}, box);
        bar->filled = true;
        bar->fillAmount = 0.45f;
        addPanel(ui, box);
    }

    void addPanel(GameObject& ui, const SpriteRef& box) {
        GameObject& panel = world().createObject("Panel", &ui);
        panel.setLocalPosition({0, -560, 0});
        // The group's alpha sits on the parent, so the box, button and both texts below must be
        // its children to fade with it.
        panel.addComponent<CanvasGroup>().alpha = 0.85f;
        panel.addComponent<RectTransform>().size = {900, 360};
        element(panel, {0, 0}, {900, 360}, {1, 1, 1, 1}, box);
        text(panel, {0, 40}, {820, 240},
             "Draw one stroke from blue dot to blue dot and collect every dot on the board.", 46,
             TextAlign::Center, false, {0.15f, 0.15f, 0.2f, 1});
        // Positions here are relative to the panel: -120 under a panel at -560 puts the button at
        // -680 on the canvas.
        element(panel, {0, -120}, {300, 90}, {0.25f, 0.7f, 0.3f, 1}, box);
        text(panel, {0, -120}, {300, 90}, "PLAY", 56, TextAlign::Center, true, {1, 1, 1, 1});
    }
};

}  // namespace dd::bench
