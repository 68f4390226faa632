#include "platform/resources/resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/temp_assets.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

// An assets folder with a secret file right beside it, outside the root.
class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() : root(top.path() / "assets"), resources(root) {
        test::writeText(top.path() / "secret.json", R"({"secret": 1})");
        test::writeText(top.path() / "secret.txt", "secret");
        test::writePng(top.path() / "secret.png", 1, 1, {{1, 2, 3, 255}});
        test::writeText(root / "Data/MapData.json", R"({"z": 1, "a": [10, 20]})");
        test::writeText(root / "Data/Note.txt", "plain words");
        test::writeText(root / "Data/Both.json", R"({"from": "json"})");
        test::writeText(root / "Data/Both.txt", "from txt");
        test::writeText(root / "Data/Bad.json", R"({"a": [1, 2)");
        test::writeText(root / "Data/Empty.json", "");
    }

    test::TempDir top;
    fs::path root;
    Resources resources;
};

TEST_F(ResourcesTest, TextIsFoundWithoutItsExtensionJsonFirst) {
    EXPECT_EQ(resources.loadText("Data/MapData"), R"({"z": 1, "a": [10, 20]})");
    EXPECT_EQ(resources.loadText("Data/Note"), "plain words");
    EXPECT_EQ(resources.loadText("Data/Both"), R"({"from": "json"})");
    EXPECT_EQ(resources.loadText("Data/Empty"), "");
    EXPECT_EQ(resources.loadText("Data/Missing"), std::nullopt);
    EXPECT_EQ(resources.loadText("Data"), std::nullopt);  // a folder is not a text
}

TEST_F(ResourcesTest, JsonKeepsMemberOrderAndBadTextGivesNothing) {
    const auto doc = resources.loadJson("Data/MapData");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->begin().key(), "z");
    EXPECT_EQ((*doc)["a"][1].get<int>(), 20);
    for (const char* bad : {"Data/Bad", "Data/Empty", "Data/Note", "Data/Missing"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(resources.loadJson(bad), std::nullopt);
    }
}

TEST_F(ResourcesTest, PathsNeverLeaveTheRoot) {
    const std::string absolute = (top.path() / "secret").string();
    for (const std::string& path :
         {std::string("../secret"), std::string("Data/../../secret"), std::string("Data/../Data/MapData"),
          std::string(".."), absolute, std::string("")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(resources.loadText(path), std::nullopt);
        EXPECT_EQ(resources.loadSprite(path), nullptr);
        EXPECT_TRUE(resources.loadAllSprites(path).empty());
    }
}

TEST_F(ResourcesTest, SpritePixelsReadFromTheBottomLeft) {
    const test::Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
        faint{255, 255, 255, 51};
    test::writePng(root / "MapSprites/Level.png", 2, 2, {red, green, blue, faint});  // top row first

    const SpriteRef s = resources.loadSprite("MapSprites/Level");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "Level");
    EXPECT_EQ(s->width, 2);
    EXPECT_EQ(s->height, 2);
    struct Probe {
        int x, y;
        Color expected;
    };
    const Probe probes[] = {
        {0, 0, {0, 0, 1, 1}}, {1, 0, {1, 1, 1, 0.2f}}, {0, 1, {1, 0, 0, 1}},
        {1, 1, {0, 1, 0, 1}}, {-4, 9, {1, 0, 0, 1}},   {7, -1, {1, 1, 1, 0.2f}},  // clamped to the edge
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
        const Color c = s->pixel(p.x, p.y);
        EXPECT_NEAR(c.r, p.expected.r, 1e-6);
        EXPECT_NEAR(c.g, p.expected.g, 1e-6);
        EXPECT_NEAR(c.b, p.expected.b, 1e-6);
        EXPECT_NEAR(c.a, p.expected.a, 1e-6);
    }
    EXPECT_EQ(resources.loadSprite("MapSprites/Level"), s) << "loaded once, then cached";
    EXPECT_EQ(resources.loadSprite("MapSprites/Missing"), nullptr);

    test::writeText(root / "MapSprites/Broken.png", "not a png at all");
    EXPECT_EQ(resources.loadSprite("MapSprites/Broken"), nullptr);
}

// Sprites are read from the file on demand: reads of two pictures in turn each see their own pixels.
TEST_F(ResourcesTest, PixelReadsOfSeveralSpritesInTurnSeeTheirOwnPictures) {
    const test::Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    test::writePng(root / "MapSprites/Red.png", 2, 1, {red, red});
    test::writePng(root / "MapSprites/Blue.png", 1, 2, {blue, blue});
    const SpriteRef r = resources.loadSprite("MapSprites/Red");
    const SpriteRef b = resources.loadSprite("MapSprites/Blue");
    ASSERT_TRUE(r && b);
    for (int round = 0; round < 2; ++round) {
        EXPECT_FLOAT_EQ(r->pixel(1, 0).r, 1);
        EXPECT_FLOAT_EQ(b->pixel(0, 1).b, 1);
        EXPECT_FLOAT_EQ(b->pixel(0, 1).r, 0);
    }
    const auto pixels = r->artPixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(*pixels, (std::vector<std::uint8_t>{255, 0, 0, 255, 255, 0, 0, 255}));
}

// An SVG's size is read from its header without drawing it; where the header says nothing plain
// (units, fractions, only a view box) the decoder's own size counts.
TEST_F(ResourcesTest, SvgSizesAreTheSizesTheDecoderDrawsThemAt) {
    const std::string body = R"(><rect x="0" y="0" width="1000" height="1000" fill="#ff0000"/></svg>)";
    const char* roots[] = {
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20")",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="40px" height="20px")",
        R"(<svg xmlns="http://www.w3.org/2000/svg" stroke-width="3" height='20' width = "40")",
        R"(<?xml version="1.0"?><!-- a note --><svg xmlns="http://www.w3.org/2000/svg" width="40" height="20")",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 20")",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="40.6" height="20.2")",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="5mm")",
    };
    int n = 0;
    for (const char* rootTag : roots) {
        SCOPED_TRACE(rootTag);
        const std::string name = "Art/Shape" + std::to_string(n++);
        test::writeText(root / (name + ".svg"), rootTag + body);
        const SpriteRef sprite = resources.loadSprite(name);
        ASSERT_NE(sprite, nullptr);
        SDL_Surface* decoded = IMG_Load((root / (name + ".svg")).c_str());
        ASSERT_NE(decoded, nullptr) << IMG_GetError();
        EXPECT_EQ(sprite->width, decoded->w);
        EXPECT_EQ(sprite->height, decoded->h);
        SDL_FreeSurface(decoded);
        EXPECT_FLOAT_EQ(sprite->pixel(sprite->width / 2, sprite->height / 2).r, 1);
    }
}

// A picture whose header reads but whose pixels do not: it has its size, and reading it gives
// transparent pixels with one line in the log instead of a crash.
TEST_F(ResourcesTest, APictureThatCannotBeDecodedReadsTransparent) {
    test::writePng(root / "Art/Whole.png", 4, 4, std::vector<test::Rgba>(16, {9, 9, 9, 255}));
    std::string bytes = test::readFile(root / "Art/Whole.png");
    bytes.resize(40);  // the image header and nothing after it
    test::writeText(root / "Art/Cut.png", bytes);
    const SpriteRef cut = resources.loadSprite("Art/Cut");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->width, 4);
    testing::internal::CaptureStderr();
    const Color c = cut->pixel(1, 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot decode"), std::string::npos);
    EXPECT_EQ(c.a, 0);
    EXPECT_EQ(cut->artPixels(), nullptr);
}

// A fault is said once: a figure asks for each of its parts every time it is dressed, and a picture on
// screen is drawn every frame. (An SVG the decoder refuses goes the same way, but the system's SVG
// decoder leaks a little on every refusal, which the leak checker would report here.)
TEST_F(ResourcesTest, WhatIsMissingOrBrokenIsSaidOnceAndNotLookedForAgain) {
    test::writePng(root / "Art/Whole.png", 4, 4, std::vector<test::Rgba>(16, {9, 9, 9, 255}));
    std::string bytes = test::readFile(root / "Art/Whole.png");
    bytes.resize(40);
    test::writeText(root / "Art/Cut.png", bytes);

    const struct {
        const char* what;
        std::vector<std::string> paths;  // asked for in turn, twice over
        bool found;
    } cases[] = {
        {"a missing outfit folder", {"Characters/99/Head", "Characters/99/Body", "Characters/99/Bow"}, false},
        {"a missing picture in a folder that exists", {"Art/Gone"}, false},
        {"a PNG whose pixels cannot be decoded", {"Art/Cut"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = log::errorCount();
        for (int round = 0; round < 2; ++round)
            for (const std::string& path : c.paths) {
                const SpriteRef sprite = resources.loadSprite(path);
                EXPECT_EQ(sprite != nullptr, c.found);
                if (sprite) {
                    EXPECT_EQ(sprite->artPixels(), nullptr);
                }
            }
        EXPECT_EQ(log::errorCount() - before, 1u);
    }
    // A picture that appears later is still found under a path never asked for.
    test::writePng(root / "Characters/99/Arrow.png", 1, 1, {{0, 0, 0, 255}});
    EXPECT_NE(resources.loadSprite("Characters/99/Arrow"), nullptr);
}

// The first bytes of a PNG declaring `width` x `height`: all the size check reads.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t n : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((n >> shift) & 0xff);
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

// A picture over the budget costs nothing: its header is read, it is refused with one line and drawn
// as missing; the rest of the folder still loads.
TEST_F(ResourcesTest, PicturesOverTheBudgetAreRefusedFromTheirHeader) {
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" )";
    const struct {
        const char* name;
        std::string bytes;
        const char* ext;
    } refused[] = {
        {"Huge", pngHeader(33000, 33000), ".png"},
        {"Wide", pngHeader(9000, 10), ".png"},
        {"Many", pngHeader(5000, 5000), ".png"},
        {"HugeSvg", svg + R"(width="100000" height="100000"/>)", ".svg"},
        {"InchesSvg", svg + R"(width="2000in" height="1in"/>)", ".svg"},
        {"BoxSvg", svg + R"(viewBox="0 0 40000 40000"/>)", ".svg"},
        {"UnsizedSvg", svg + R"(><rect width="10" height="10"/></svg>)", ".svg"},
        {"NotPng", "GIF89a" + std::string(40, '\0'), ".png"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        test::writeText(root / "Art" / (std::string(c.name) + c.ext), c.bytes);
        const std::size_t before = log::errorCount();
        EXPECT_EQ(resources.loadSprite(std::string("Art/") + c.name), nullptr);
        EXPECT_EQ(resources.loadSprite(std::string("Art/") + c.name), nullptr);
        EXPECT_EQ(log::errorCount() - before, 1u);
    }
    // 50 MB of file, sized right: refused by its weight before it is read.
    test::writeText(root / "Art/Heavy.png", pngHeader(4, 4));
    fs::resize_file(root / "Art/Heavy.png", 50u << 20);
    EXPECT_EQ(resources.loadSprite("Art/Heavy"), nullptr);

    // At the budget's edge a picture is sized (and would be decoded when drawn).
    test::writeText(root / "Art/Edge.png", pngHeader(8192, 2048));
    const SpriteRef edge = resources.loadSprite("Art/Edge");
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->width, 8192);
    EXPECT_EQ(edge->height, 2048);
    test::writePng(root / "Art/Small.png", 1, 1, {{1, 2, 3, 255}});
    EXPECT_EQ(resources.loadAllSprites("Art").size(), 2u);
}

// The decode reads the header again: a file swapped for a huge one after it was sized is refused too.
TEST_F(ResourcesTest, APictureSwappedForAHugeOneIsRefusedWhenDecoded) {
    test::writePng(root / "Art/Swapped.png", 2, 2, std::vector<test::Rgba>(4, {9, 9, 9, 255}));
    const SpriteRef sprite = resources.loadSprite("Art/Swapped");
    ASSERT_NE(sprite, nullptr);
    test::writeText(root / "Art/Swapped.png", pngHeader(33000, 33000) + std::string(1000, '\0'));
    testing::internal::CaptureStderr();
    EXPECT_EQ(sprite->artPixels(), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("33000 x 33000"), std::string::npos);
}

// A text that is too heavy or not a file is refused with one line before it is read.
TEST_F(ResourcesTest, TextsThatAreNotSmallRegularFilesAreRefused) {
    test::writeText(root / "Data/MapText/Huge.txt", "");
    fs::resize_file(root / "Data/MapText/Huge.txt", 50u << 20);
    test::writeText(root / "Data/MapText/AtLimit.txt", std::string(kMaxJsonBytes, ' '));
    const std::size_t before = log::errorCount();
    testing::internal::CaptureStderr();
    EXPECT_EQ(resources.loadText("Data/MapText/Huge"), std::nullopt);
    EXPECT_EQ(resources.loadJson("Data/MapText/Huge"), std::nullopt);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log::errorCount() - before, 2u) << err;
    EXPECT_NE(err.find("larger than 4194304 bytes"), std::string::npos) << err;
    EXPECT_EQ(resources.loadText("Data/MapText/AtLimit")->size(), kMaxJsonBytes);
}

TEST_F(ResourcesTest, AllSpritesOfAFolderComeInFileNameOrder) {
    for (const char* name : {"b", "c10", "a", "c2", "a-b"})
        test::writePng(root / "Skins" / (std::string(name) + ".png"), 1, 1, {{0, 0, 0, 255}});
    test::writeText(root / "Skins/b.svg",
                    R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2"/>)");
    test::writeText(root / "Skins/readme.txt", "not an image");
    test::writePng(root / "Skins/Nested/deep.png", 1, 1, {{0, 0, 0, 255}});

    const auto sprites = resources.loadAllSprites("Skins");
    std::vector<std::string> names;
    for (const auto& s : sprites) names.push_back(s->name);
    // By name, not file name ("a" before "a-b"); b.png and b.svg are one sprite, the PNG.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "a-b", "b", "c10", "c2"}));
    EXPECT_EQ(resources.loadSprite("Skins/b"), sprites[2]);
    EXPECT_EQ(sprites[2]->width, 1);
    EXPECT_TRUE(resources.loadAllSprites("Nowhere").empty());
}

}  // namespace
}  // namespace dd
