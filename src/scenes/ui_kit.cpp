/*
 * Builds interface objects in steps: element makes a child object with a RectTransform, image and
 * text each put one component on such an element, and button and windowLayer start from an image
 * and add behaviour to it. Every builder except sprite and labelOf returns a reference to what it
 * made, so a caller can go on adjusting it in place.
 */
#include "scenes/ui_kit.h"

#include "platform/core/world.h"
#include "platform/resources/resources.h"
#include "scenes/cover_screen.h"

namespace dd::ui_kit {

SpriteRef sprite(World& world, std::string_view path) {
    return world.resources().loadSprite(path);
}

GameObject& canvas(World& world, std::string name, int sortingOrder) {
    GameObject& o = world.createObject(std::move(name));
    o.addComponent<Canvas>().sortingOrder = sortingOrder;
    o.addComponent<CanvasScaler>();
    o.addComponent<RectTransform>().size = {1080, 1920};
    return o;
}

GameObject& element(GameObject& parent, std::string name, Vec2 position, Vec2 size) {
    GameObject& o = parent.world().createObject(std::move(name), &parent);
    // The position is local, so it is relative to the parent and moves with it.
    o.setLocalPosition({position.x, position.y, 0});
    o.addComponent<RectTransform>().size = size;
    return o;
}

Image& image(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color, SpriteRef sprite) {
    Image& img = element(parent, std::move(name), position, size).addComponent<Image>();
    img.color = color;
    img.sprite = std::move(sprite);
    return img;
}

Text& text(GameObject& parent, std::string name, Vec2 position, Vec2 size, std::string content, int fontSize,
           Color color) {
    Text& t = element(parent, std::move(name), position, size).addComponent<Text>();
    t.text = std::move(content);
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

Image& windowLayer(GameObject& parent, std::string name, Color color) {
    Image& layer = image(parent, std::move(name), {0, 0}, kReferenceScreen, color);
    // Any alpha above zero counts: a half-clear {0, 0, 0, 0.5} layer sets hidesBelow, and alpha 0
    // leaves it false.
    layer.gameObject().addComponent<CoverScreen>().hidesBelow = color.a > 0;
    return layer;
}

Button& button(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color, std::string label,
               std::function<void()> onClick, SpriteRef sprite) {
    Image& img = image(parent, std::move(name), position, size, color, std::move(sprite));
    Button& b = img.gameObject().addComponent<Button>();
    if (!label.empty()) {
        // Made before the caller can add other children, so the label is child 0, where labelOf
        // looks. The font size follows the height, cut to a whole number: a height of 120 gives
        // 50.
        Text& t = text(img.gameObject(), "Label", {0, 0}, size, std::move(label),
                       static_cast<int>(size.y * 0.42f), {1, 1, 1, 1});
        t.bold = true;
    }
    if (onClick) b.addListener(std::move(onClick));
    return b;
}

Text* labelOf(const Button& button) {
    // The name is checked too, because a button made without a label may have been given some
    // other first child.
    GameObject* label = button.gameObject().child(0);
    return label && label->name() == "Label" ? label->getComponent<Text>() : nullptr;
}

}  // namespace dd::ui_kit
