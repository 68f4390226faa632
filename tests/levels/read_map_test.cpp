/*
 * Tests the converter that turns drawn map images into map files. It samples one pixel per cell of
 * an 11 by 11 grid, names the colour by its grey value and writes the dots it finds as JSON,
 * leaving segments and Point pairs empty. The tests draw images from known dots, convert them
 * through a component in a TestWorld and read the results back with parseMapFile. The last one
 * converts the project's own images and compares them with the stored files.
 */
#include "levels/read_map.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "levels/map_data.h"
#include "platform/headless/test_world.h"
#include "platform/resources/resources.h"
#include "platform/temp_assets.h"

namespace dd {
namespace {

using test::readFile;
using test::withAssets;

namespace fs = std::filesystem;
using headless::TestWorld;

using ColorName = ReadMap::ColorName;

// A throw-away assets folder holding the converter's group and output folders.
class ConverterAssets {
public:
    ConverterAssets() {
        std::string pattern = (fs::temp_directory_path() / "dd-readmap-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs a writable buffer, and the
        // string holds the real folder name afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        fs::create_directories(group());
        // The output folder has to be made here, because the converter does not create it.
        fs::create_directories(output());
    }
    ~ConverterAssets() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }
    fs::path group() const { return root_ / ReadMap::groupPath; }
    fs::path output() const { return root_ / ReadMap::outputPath; }

    void addImage(const Sprite& image) const {
        // The surface borrows the sprite's pixels instead of copying them, so the sprite must
        // outlive it. The const_cast is there because SDL takes a non-const pointer; saving does
        // not write to the pixels. A row is width * 4 bytes, with no padding.
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                               image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        const fs::path file = group() / (image.name + ".png");
        EXPECT_EQ(IMG_SavePNG(surface, file.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(surface);
    }

private:
    fs::path root_;
};

// The grid text a map's dots should give: rows from the bottom, "1" blue, "2" black.
std::string gridOf(const MapData& map) {
    // Rebuilds the picture from the dots alone, independently of the converter. Every cell is
    // written, so even a map without dots gives 11 rows of 12 characters.
    std::string grid;
    for (int y = 1; y <= 11; ++y) {
        for (int x = 1; x <= 11; ++x) {
            char c = '.';
            for (const auto& d : map.listBlueDot)
                if (d.x == x && d.y == y) c = '1';
            for (const auto& d : map.listBlackDot)
                if (d.x == x && d.y == y) c = '2';
            grid += c;
        }
        grid += '-';
    }
    return grid;
}

Sprite imageOf(const std::string& name, const MapData& map) {
    // Positions are all that is passed on. An image cannot carry ids, so they have to be worked
    // out again when it is converted.
    std::vector<MapCell> blue, black;
    for (const auto& d : map.listBlueDot) blue.push_back({d.x, d.y});
    for (const auto& d : map.listBlackDot) black.push_back({d.x, d.y});
    return drawMapImage(name, blue, black);
}

TEST(ReadMap, GreyValueBands) {
    // Blue is centred on 0.155 with a band of 0.05, so 0.16 counts while 0.10 and 0.21, each 0.055
    // away, do not. Pure red has a grey value of 0.299 and pure blue 0.114.
    const struct {
        Color color;
        ColorName name;
    } cases[] = {
        {{0, 0, 0, 1}, ColorName::Black},
        {{0.04f, 0.04f, 0.04f, 1}, ColorName::Black},
        {{0.05f, 0.05f, 0.05f, 1}, ColorName::None},
        {{0.16f, 0.16f, 0.16f, 1}, ColorName::Blue},
        {kMapImageBlue, ColorName::Blue},
        // 0.114 lies 0.041 from the blue centre, inside the 0.05 band.
        {{0, 0, 1, 1}, ColorName::Blue},
        {{0.10f, 0.10f, 0.10f, 1}, ColorName::None},
        {{0.21f, 0.21f, 0.21f, 1}, ColorName::None},
        {{0.299f, 0.299f, 0.299f, 1}, ColorName::Red},
        {{1, 0, 0, 1}, ColorName::Red},
        {{0, 1, 0, 1}, ColorName::Green},
        {{0.45f, 0.45f, 0.45f, 1}, ColorName::None},
        {{0.8f, 0.8f, 0.8f, 1}, ColorName::None},  // the grid lines
        {{0.96f, 0.96f, 0.96f, 1}, ColorName::White},
        {{1, 1, 1, 1}, ColorName::White},
    };
    for (const auto& c : cases) {
        const auto sampled = ReadMap::sample(c.color);
        SCOPED_TRACE(sampled.grey);
        // Brightness alone decides, which is why a neutral grey of 0.16 is named Blue.
        EXPECT_EQ(ReadMap::getColorName(sampled), c.name);
    }
}

TEST(ReadMap, DotsAreNumberedFromTheBottomRowUp) {
    // The black dots are given top row first, so the ids expected below must come from the scan
    // and not from drawing order. Blue and black are numbered separately, each from 1.
    const Sprite image = drawMapImage("Example", {{3, 1}, {2, 2}}, {{11, 11}, {1, 1}});
    const Json map = ReadMap::convert(image);
    EXPECT_EQ(map["MapID"], 0);
    EXPECT_EQ(map["MapName"], "Example");
    EXPECT_EQ(map["BlueDot"], Json::parse(R"([{"x":3,"y":1,"id":1},{"x":2,"y":2,"id":2}])"));
    EXPECT_EQ(map["BlackDot"],
              Json::parse(R"([{"x":1,"y":1,"id":1,"Point":[]},{"x":11,"y":11,"id":2,"Point":[]}])"));
    EXPECT_EQ(map["StraightSegment"], Json::array());
    const std::string grid = map["MapText"];
    // Stops the test on a wrong length, because substr throws when its start lies past the end.
    // Row 11 starts at 10 * 12 = 120.
    ASSERT_EQ(grid.size(), 132u);
    EXPECT_EQ(grid.substr(0, 12), "2.1........-");
    EXPECT_EQ(grid.substr(12, 12), ".1.........-");
    EXPECT_EQ(grid.substr(120, 12), "..........2-");

    // Samples sit at (200 x + 100, 200 y - 100) from the bottom-left corner.
    const auto at = ReadMap::getColorPixel(3, 1, image);
    // Cell (3, 1) gives 200 * 3 + 100 = 700 and 200 * 1 - 100 = 100.
    EXPECT_EQ(at.color, image.pixel(700, 100));
    EXPECT_EQ(ReadMap::getColorName(ReadMap::getColorPixel(1, 1, image)), ColorName::Black);
    EXPECT_EQ(ReadMap::getColorName(ReadMap::getColorPixel(5, 5, image)), ColorName::White);
}

TEST(ReadMap, DrawnMapsConvertBackIntoLoadableMapFiles) {
    // Corners, edges and neighbours, so every sample must land in its own cell.
    MapData drawn;
    // The ids are left at 0 here and filled in further down, once the dots are in scan order.
    drawn.listBlueDot = {{1, 1, 0}, {11, 1, 0}, {6, 6, 0}, {1, 11, 0}, {11, 11, 0}, {5, 6, 0}};
    drawn.listBlackDot = {{6, 1, 0}, {1, 6, 0}, {7, 6, 0}, {6, 11, 0}, {11, 10, 0}};
    ConverterAssets assets;
    assets.addImage(imageOf("Round", drawn));
    assets.addImage(drawMapImage("Blank", {}, {}));
    // The group folder may hold other files; this one must not appear among the results.
    std::ofstream(assets.group() / "notes.txt") << "not an image";
    // A stale file of the same name is replaced.
    std::ofstream(assets.output() / "Round.txt") << "stale";

    TestWorld tw(withAssets(assets.root()));
    ReadMap& converter = tw.world().createObject("ReadMap").addComponent<ReadMap>();
    const auto written = converter.getJsonMap();
    // Results come back in name order, Blank before Round although Round was added first, as paths
    // relative to the assets folder.
    EXPECT_EQ(written, (std::vector<std::string>{"MapSprites/Group_1_TextMap/Blank.txt",
                                                 "MapSprites/Group_1_TextMap/Round.txt"}));

    const auto map = parseMapFile(readFile(assets.output() / "Round.txt"), "Round.txt");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->mapId, 0);
    EXPECT_EQ(map->mapName, "Round");
    EXPECT_EQ(map->mapText, gridOf(drawn));
    // Ids follow the scan: rows from the bottom, columns from the left.
    const auto scanOrder = [](const auto& a, const auto& b) {
        // Comparing y before x puts (6, 1) ahead of (1, 6), as in a scan along rows.
        return std::pair(a.y, a.x) < std::pair(b.y, b.x);
    };
    // Sorting must come before the numbering below. The blue dots then run (1, 1), (11, 1), (5,
    // 6), (6, 6), (1, 11), (11, 11) with ids 1 to 6.
    std::sort(drawn.listBlueDot.begin(), drawn.listBlueDot.end(), scanOrder);
    std::sort(drawn.listBlackDot.begin(), drawn.listBlackDot.end(), scanOrder);
    for (std::size_t i = 0; i < drawn.listBlueDot.size(); ++i)
        drawn.listBlueDot[i].id = static_cast<int>(i) + 1;
    for (std::size_t i = 0; i < drawn.listBlackDot.size(); ++i)
        drawn.listBlackDot[i].id = static_cast<int>(i) + 1;
    EXPECT_EQ(map->listBlueDot, drawn.listBlueDot);
    EXPECT_EQ(map->listBlackDot, drawn.listBlackDot);  // pairs left (0, 0) for the designer
    EXPECT_TRUE(map->listStraightSegment.empty());

    const auto blank = parseMapFile(readFile(assets.output() / "Blank.txt"), "Blank.txt");
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->mapText, gridOf(MapData{}));
    EXPECT_TRUE(blank->listBlueDot.empty());

    // Converting again, here by the designer's key, rewrites identical files.
    const std::string first = readFile(assets.output() / "Round.txt");
    // Removing the file first means that its return can be due to nothing but the key.
    fs::remove(assets.output() / "Round.txt");
    // Conversion is tied to the release of the key and happens when the world takes its next step.
    tw.releaseKey(Key::M);
    tw.step();
    EXPECT_EQ(readFile(assets.output() / "Round.txt"), first);
}

TEST(ReadMap, OddGroupsProduceNothingHarmful) {
    ConverterAssets assets;
    TestWorld tw(withAssets(assets.root()));
    ReadMap& converter = tw.world().createObject("ReadMap").addComponent<ReadMap>();
    // An empty group is no error and simply gives an empty list.
    EXPECT_TRUE(converter.getJsonMap().empty());

    // An image whose name would climb out of the output folder is refused; the others still convert.
    assets.addImage(drawMapImage("..", {{1, 1}}, {}));
    // Dots inside a name can be refused as well: a doubled dot is enough, even with no separator.
    assets.addImage(drawMapImage("a..b", {{1, 1}}, {}));
    assets.addImage(drawMapImage("Fine", {{1, 1}}, {}));
    EXPECT_EQ(converter.getJsonMap(), std::vector<std::string>{"MapSprites/Group_1_TextMap/Fine.txt"});
    EXPECT_FALSE(fs::exists(assets.root() / "MapSprites/...txt"));

    // Without the output folder nothing is written and nothing is created.
    fs::remove_all(assets.output());
    EXPECT_TRUE(converter.getJsonMap().empty());
    EXPECT_FALSE(fs::exists(assets.output()));
}

TEST(ReadMap, ShippedImagesMatchTheirCommittedMapFiles) {
    TestWorld tw;
    Resources& resources = tw.world().resources();
    const auto images = resources.loadAllSprites(ReadMap::groupPath);
    // Without this stop, an empty folder would let the loop below pass without comparing anything.
    ASSERT_FALSE(images.empty());
    for (const SpriteRef& image : images) {
        SCOPED_TRACE(image->name);
        // The sprite's name has no extension, and the text is looked up under that same bare name.
        const auto committed = resources.loadText(std::string(ReadMap::outputPath) + "/" + image->name);
        ASSERT_TRUE(committed);
        // Both sides are compared as parsed JSON, so spacing in the stored file does not matter,
        // but filling in segments or Point pairs there would make this fail.
        EXPECT_EQ(Json::parse(*committed), ReadMap::convert(*image));
        EXPECT_TRUE(parseMapFile(*committed, image->name));
    }
}

}  // namespace
}  // namespace dd
