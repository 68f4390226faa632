#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace dd {

// A picture and how it maps to world units. Pixels made in code live in `rgba`; a sprite loaded from
// the resource store keeps only its file and size, and its pixels are decoded when it is drawn (at the
// size it shows at) or read.
struct Sprite {
    std::string name;
    int width = 0;  // the art's size in pixels: layout and world size go by it, whatever it is drawn from
    int height = 0;
    std::vector<std::uint8_t> rgba;  // row-major, top row first, 4 bytes a pixel; empty for a loaded sprite
    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};
    std::filesystem::path file;  // the image a loaded sprite decodes from; empty for pixels made in code

    // Pixel colour with the origin at the bottom-left corner; coordinates are clamped to the edge.
    // A loaded sprite is decoded on the first read; the sprite read last stays decoded, so a scan over
    // one picture decodes it once.
    Color pixel(int x, int yFromBottom) const;
    // The pixels at the art size, laid out as `rgba`: a copy of those for a sprite made in code, the file
    // decoded for a loaded one; nullptr (logged) when it cannot be decoded.
    std::shared_ptr<const std::vector<std::uint8_t>> artPixels() const;

private:
    mutable std::weak_ptr<const std::vector<std::uint8_t>> decoded_;
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace dd
