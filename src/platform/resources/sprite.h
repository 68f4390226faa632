#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace dd {

// Decoded image pixels plus how the image maps to world units.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // row-major, top row first, 4 bytes a pixel
    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};

    // Pixel colour with the origin at the bottom-left corner; coordinates are clamped to the edge.
    Color pixel(int x, int yFromBottom) const;
    Vec2 worldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace dd
