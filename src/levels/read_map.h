#pragma once

#include <string>
#include <vector>

#include "levels/map_data.h"
#include "platform/core/component.h"
#include "platform/core/json.h"
#include "platform/core/math.h"
#include "platform/resources/sprite.h"

namespace dd {

// Designers' converter: turns the map images of one group into map files with numbered dots, leaving the
// black dots' pairs and the segments for the designer to fill in. Runs when the key M is released.
class ReadMap : public Component {
public:
    enum class ColorName : int { None = 0, Black = 1, Blue = 2, Green = 3, White = 4, Red = 5 };
    // A sample and its grey value (0.299 r + 0.587 g + 0.114 b).
    struct SampledColor {
        Color color;
        double grey = 0;
    };

    static constexpr const char* groupPath = "MapSprites/Group_1";
    static constexpr const char* outputPath = "MapSprites/Group_1_TextMap";
    static constexpr int cellSize = 200;

    static inline ReadMap* instance = nullptr;

    // Converts every image of the group; returns the resource paths of the files written.
    std::vector<std::string> getJsonMap();
    // The map object of one image.
    static Json convert(const Sprite& image);
    // The sample of cell (x, y): pixel (200 x + 100, 200 y - 100) from the bottom-left corner.
    static SampledColor getColorPixel(int x, int y, const Sprite& texture2D);
    static ColorName getColorName(const SampledColor& color);
    static SampledColor sample(Color color);

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;
};

// A cell of the board grid, column x and row y from 1 at the bottom-left.
struct MapCell {
    int x = 0;
    int y = 0;
};

// A map object as file text: one member a line and one dot a line, so a designer can fill in pairs
// and segments by hand.
std::string formatMapFile(const Json& map);

// The blue designers draw blue dots in: grey 0.1554, the centre of the converter's blue band.
inline constexpr Color kMapImageBlue{0.0f, 18.0f / 255.0f, 1.0f, 1.0f};

// Draws a map image in the layout the converter samples: white ground, grid lines, a blue disc on every
// blue-dot cell and a black disc on every black-dot cell. 2400 x 2200 pixels; the first grid column
// sits at pixels 200..399, so the 200-pixel strip on the left is never read. Cells outside 1..11 are
// skipped with a log line.
Sprite drawMapImage(std::string name, const std::vector<MapCell>& blue, const std::vector<MapCell>& black);

}  // namespace dd
