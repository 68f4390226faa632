#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/resources/sprite.h"
#include "platform/ui/ui.h"

// Small builders for the scenes' interface: every panel, label and button is made the same way.
// Positions and sizes are in the canvas's units (1080 x 1920 reference for screen canvases).
namespace dd::ui_kit {

// The palette every screen shares.
inline constexpr Color kInk{0.16f, 0.17f, 0.24f, 1};     // text on the cream cards and the sky
inline constexpr Color kInkSoft{0.27f, 0.33f, 0.5f, 1};  // captions
inline constexpr Color kWhite{1, 1, 1, 1};               // untinted art, text on buttons
inline constexpr Color kRayTint{1, 0.78f, 0.32f,
                                1};  // reward glows: deeper than the art's gold, to read on cream

// An art sprite of the resource store ("UI/Buttons/Orange_300x120"); nullptr (logged by the store) when
// missing.
SpriteRef sprite(World& world, std::string_view path);

// A screen-space canvas scaled from the 1080 x 1920 reference, matching the width.
GameObject& canvas(World& world, std::string name, int sortingOrder);
// An empty interface element.
GameObject& element(GameObject& parent, std::string name, Vec2 position, Vec2 size);
Image& image(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color,
             SpriteRef sprite = {});
Text& text(GameObject& parent, std::string name, Vec2 position, Vec2 size, std::string content, int fontSize,
           Color color = {0.12f, 0.12f, 0.16f, 1});
// A layer over the whole window, whatever its shape (the dark layer behind a popup, a touch blocker;
// a clear one hides nothing beneath it):
// the children stay laid out in the canvas's 9:16 column.
Image& windowLayer(GameObject& parent, std::string name, Color color);
// An image that clicks: the label (when given) is its child 0.
Button& button(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color, std::string label,
               std::function<void()> onClick, SpriteRef sprite = {});
// The label `button` gave the button; nullptr for one made without.
Text* labelOf(const Button& button);

}  // namespace dd::ui_kit
