/*
 * Works out where a Text element's line would be drawn on screen, using SDL_ttf and the element's
 * layout rectangle. footprint() turns the canvas font size into pixels, gets a font from the cache
 * in fonts_ and places the measured line in the rectangle. Fonts are opened on first use and stay
 * open until the object goes.
 */
#include "support/text_measure.h"

#include <SDL_ttf.h>

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"

namespace dd::test {

TextMeasure::TextMeasure() : started_(TTF_Init() == 0) {}

TextMeasure::~TextMeasure() {
    // Fonts have to be closed before TTF_Quit shuts the library down.
    for (auto& [_, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (started_) TTF_Quit();
}

TTF_Font* TextMeasure::font(bool bold, int pixels) {
    // A failed open stays cached as null and is not tried again.
    auto [it, fresh] = fonts_.try_emplace({bold, pixels}, nullptr);
    if (fresh && started_) {
        const std::string file = std::string(DOTDUEL_SOURCE_DIR "/assets/Fonts/") +
                                 (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
        it->second = TTF_OpenFont(file.c_str(), pixels);
    }
    return it->second;
}

std::optional<TextFootprint> TextMeasure::footprint(const GameObject& o) {
    const Text* text = o.getComponent<Text>();
    const RectTransform* rt = o.getComponent<RectTransform>();
    const auto rect = ui_layout::screenRect(o);
    if (!text || !rt || !rect || text->text.empty() || rt->size.y == 0) return std::nullopt;
    const float w = std::fabs(rect->size.x), h = std::fabs(rect->size.y);
    // The renderer's own arithmetic: canvas units to pixels, the font at whole pixels, the wrap at
    // the rectangle's width.
    const float unit = h / std::fabs(rt->size.y);
    // A rectangle 40 units high drawn 80 pixels high gives a unit of 2, so font size 18 becomes 36
    // pixels.
    const int pixels = static_cast<int>(std::lround(text->fontSize * unit));
    TTF_Font* f = pixels > 0 ? font(text->bold, pixels) : nullptr;
    int width = 0, height = 0;
    if (!f || TTF_SizeUTF8(f, text->text.c_str(), &width, &height) != 0) return std::nullopt;
    TextFootprint out;
    out.lineWidth = static_cast<float>(width);
    out.boxWidth = static_cast<float>(std::lround(w));
    // lineWidth keeps the unwrapped width, while the drawn extent stops at the box. In a box of
    // 200, a line of 120 starts at 0, 80 or 40 for left, right or centre.
    const float drawn = std::fmin(out.lineWidth, out.boxWidth);
    const Vec2 corner = rect->corner(0, 0);
    const float x0 = text->alignment == TextAlign::Left    ? 0
                     : text->alignment == TextAlign::Right ? w - drawn
                                                           : (w - drawn) / 2;
    out.left = corner.x + x0;
    out.right = out.left + drawn;
    out.bottom = corner.y + (h - static_cast<float>(height)) / 2;
    out.top = out.bottom + static_cast<float>(height);
    return out;
}

}  // namespace dd::test
