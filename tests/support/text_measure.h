#pragma once

#include <map>
#include <optional>
#include <utility>

#include "platform/core/math.h"

struct _TTF_Font;

namespace dd {
class GameObject;
}

namespace dd::test {

// Where a text lands as the game's renderer draws it: the shipped font at the text's pixel size on the
// current screen, wrapped at its rectangle's width, aligned in its rectangle. Screen pixels.
struct TextFootprint {
    float lineWidth = 0;                             // the whole text on one line
    float boxWidth = 0;                              // where the renderer wraps
    float left = 0, right = 0, bottom = 0, top = 0;  // the first line as drawn
    bool oneLine() const { return lineWidth <= boxWidth; }
};

class TextMeasure {
public:
    TextMeasure();
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    // nullopt for an object without a text, rectangle or canvas, or an empty text.
    std::optional<TextFootprint> footprint(const GameObject& text);

private:
    _TTF_Font* font(bool bold, int pixels);
    bool started_ = false;
    std::map<std::pair<bool, int>, _TTF_Font*> fonts_;
};

}  // namespace dd::test
