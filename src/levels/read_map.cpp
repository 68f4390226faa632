/*
 * Converts board images into map file text and can draw such an image from lists of cells. On the
 * key release, each image of the group is sampled at one pixel per cell, the pixel's grey value
 * decides what the cell holds, and the resulting object is formatted and saved. The drawing
 * function runs the other way and shares the cell size and board size with the sampler, so a
 * change to the layout of one must be made in the other.
 */
#include "levels/read_map.h"

#include <cmath>
#include <cstdint>

#include "config/static_var.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/resources/resources.h"

namespace dd {

namespace {

// The closest centres, 0.1554 and 0.299, lie 0.1436 apart, so a tolerance above about 0.07 would
// make the blue and red bands overlap and the order of the table would start to matter.
constexpr double kBandTolerance = 0.05;

// Checked in this order; the bands do not overlap.
constexpr struct {
    ReadMap::ColorName name;
    double centre;
} kBands[] = {
    {ReadMap::ColorName::Black, 0.0},    {ReadMap::ColorName::Blue, 0.1554}, {ReadMap::ColorName::White, 1.0},
    {ReadMap::ColorName::Green, 0.5883}, {ReadMap::ColorName::Red, 0.299},
};

}  // namespace

std::string formatMapFile(const Json& map) {
    // Puts a value on a single line; bytes that are not valid UTF-8, say in an image name, are
    // replaced instead of making the dump throw.
    const auto compact = [](const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); };
    std::string out = "{\n";
    std::size_t member = 0;
    for (const auto& [name, value] : map.items()) {
        out += "    " + compact(Json(name)) + ": ";
        // An empty array takes the other branch and stays on its member's line as [].
        if (value.is_array() && !value.empty()) {
            out += "[\n";
            for (std::size_t i = 0; i < value.size(); ++i)
                out += "        " + compact(value[i]) + (i + 1 < value.size() ? ",\n" : "\n");
            out += "    ]";
        } else {
            out += compact(value);
        }
        // JSON allows no trailing comma, so the count is raised before the comparison and the last
        // member gets only the line break.
        out += ++member < map.size() ? ",\n" : "\n";
    }
    return out + "}\n";
}

void ReadMap::awake() {
    if (!claimInstance(instance, this)) gameObject().destroy();
}

void ReadMap::onDestroy() {
    releaseInstance(instance, this);
}

void ReadMap::update() {
    // Only the component registered as the instance answers the key, so a second one does not
    // write the same files again.
    if (instance == this && world().input().keyReleased(Key::M)) getJsonMap();
}

ReadMap::SampledColor ReadMap::sample(Color color) {
    return {color, 0.299 * color.r + 0.587 * color.g + 0.114 * color.b};
}

ReadMap::SampledColor ReadMap::getColorPixel(int x, int y, const Sprite& texture2D) {
    // Columns start one cell in from the left but rows start at the bottom edge, hence plus half a
    // cell for x and minus half for y: cell (1, 1) is read at (300, 100), its middle.
    return sample(texture2D.pixel(cellSize * x + cellSize / 2, cellSize * y - cellSize / 2));
}

ReadMap::ColorName ReadMap::getColorName(const SampledColor& color) {
    // Pure blue has grey 0.114, which is 0.0414 from the blue centre and still counts as blue; a
    // grey of 0.8 fits no band and gives None.
    for (const auto& band : kBands)
        if (std::abs(color.grey - band.centre) < kBandTolerance) return band.name;
    return ColorName::None;
}

Json ReadMap::convert(const Sprite& image) {
    Json blue = Json::array();
    Json black = Json::array();
    std::string grid;
    // The scan runs from the bottom row up and from left to right, and this order sets the ids and
    // the order of the grid text.
    for (int y = 1; y <= kBoardSize; ++y) {
        for (int x = 1; x <= kBoardSize; ++x) {
            switch (getColorName(getColorPixel(x, y, image))) {
                case ColorName::Black:
                    black.push_back(Json{{"x", x},
                                         {"y", y},
                                         {"id", static_cast<int>(black.size()) + 1},
                                         {"Point", Json::array()}});
                    grid += '2';
                    break;
                case ColorName::Blue:
                    blue.push_back(Json{{"x", x}, {"y", y}, {"id", static_cast<int>(blue.size()) + 1}});
                    grid += '1';
                    break;
                // White, green, red and unmatched greys all count as an empty cell.
                default:
                    grid += '.';
                    break;
            }
        }
        grid += '-';
    }
    Json map = Json::object();
    map["MapID"] = 0;
    map["MapName"] = image.name;
    map["MapText"] = grid;
    map["BlueDot"] = std::move(blue);
    map["BlackDot"] = std::move(black);
    map["StraightSegment"] = Json::array();
    return map;
}

std::vector<std::string> ReadMap::getJsonMap() {
    std::vector<std::string> written;
    const std::vector<SpriteRef> images = world().resources().loadAllSprites(groupPath);
    if (images.empty()) {
        log::info(std::string("ReadMap: no images in ") + groupPath);
        return written;
    }
    for (const SpriteRef& image : images) {
        const std::string text = formatMapFile(convert(*image));
        const std::string file = image->name + ".txt";
        // A file that fails to save is left out of the result, and the remaining images are still
        // converted.
        if (StaticVar::SaveFileToDiskCombine(text, outputPath, file, true))
            written.push_back(std::string(outputPath) + "/" + file);
    }
    return written;
}

Sprite drawMapImage(std::string name, const std::vector<MapCell>& blue, const std::vector<MapCell>& black) {
    constexpr int cell = ReadMap::cellSize;
    constexpr int grid = kBoardSize;
    constexpr int lineHalfWidth = 3;
    constexpr int markRadius = 70;
    constexpr Color kLine{0.8f, 0.8f, 0.8f, 1};
    constexpr Color kBlack{0, 0, 0, 1};

    Sprite image;
    image.name = std::move(name);
    image.width = cell * (grid + 1);
    image.height = cell * grid;
    // Filling every byte with 255 gives an opaque white ground, which the converter reads as empty
    // cells.
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 255);

    const auto put = [&](int x, int yFromBottom, Color c) {
        // The outer grid lines reach past the image, for example to y = -3 at the bottom, so such
        // pixels must be dropped before the buffer is indexed.
        if (x < 0 || x >= image.width || yFromBottom < 0 || yFromBottom >= image.height) return;
        std::uint8_t* p =
            &image.rgba[(static_cast<std::size_t>(image.height - 1 - yFromBottom) * image.width + x) * 4];
        p[0] = static_cast<std::uint8_t>(std::lround(c.r * 255));
        // Rounding brings a channel such as 18/255 back to exactly 18 even when the float product
        // falls slightly short.
        p[1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
        p[2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
        p[3] = 255;
    };

    // Cell borders: columns start at 200 (the strip left of it is unused), rows at 0.
    for (int k = 1; k <= grid + 1; ++k)
        for (int x = cell * k - lineHalfWidth; x < cell * k + lineHalfWidth; ++x)
            for (int y = 0; y < image.height; ++y) put(x, y, kLine);
    for (int k = 0; k <= grid; ++k)
        for (int y = cell * k - lineHalfWidth; y < cell * k + lineHalfWidth; ++y)
            for (int x = cell; x < image.width; ++x) put(x, y, kLine);

    const auto mark = [&](const MapCell& at, Color c) {
        if (at.x < 1 || at.x > grid || at.y < 1 || at.y > grid) {
            log::error("drawMapImage: cell (" + std::to_string(at.x) + ", " + std::to_string(at.y) +
                       ") is off the grid");
            return;
        }
        // The disc is centred on the very pixel the converter samples. With radius 70 it covers 30
        // to 170 of the cell's 200 pixels and stays clear of the grid lines.
        const int cx = cell * at.x + cell / 2;
        const int cy = cell * at.y - cell / 2;
        for (int dy = -markRadius; dy <= markRadius; ++dy)
            for (int dx = -markRadius; dx <= markRadius; ++dx)
                if (dx * dx + dy * dy <= markRadius * markRadius) put(cx + dx, cy + dy, c);
    };
    for (const MapCell& c : blue) mark(c, kMapImageBlue);
    // Black is drawn last, so a cell in both lists ends up black.
    for (const MapCell& c : black) mark(c, kBlack);
    return image;
}

}  // namespace dd
