#include "platform/sdl/sprite_textures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/resources/image_file.h"
#include "platform/resources/resources.h"
#include "platform/temp_assets.h"

namespace dd {
namespace {

struct Size {
    int w = 0, h = 0;
    friend bool operator==(Size, Size) = default;
};

Size sizeOf(SDL_Texture* texture) {
    Size s;
    SDL_QueryTexture(texture, nullptr, nullptr, &s.w, &s.h);
    return s;
}

// A software renderer drawing into a small picture, and a 200 x 100 SVG on disk.
struct SpriteTexturesTest : ::testing::Test {
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(pixels);
    test::TempDir assets;
    SpriteRef box;

    SpriteTexturesTest() {
        test::writeText(assets.path() / "Art/Box.svg",
                        R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">)"
                        R"(<rect x="0" y="0" width="200" height="100" fill="#ff0000"/></svg>)");
        box = Resources(assets.path()).loadSprite("Art/Box");
    }
    ~SpriteTexturesTest() override {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(pixels);
    }
};

// Art is rasterised at the size it shows at on the screen, never above its own size: larger when it
// shows clearly larger, again when the screen changes, and kept when it only shrinks.
TEST_F(SpriteTexturesTest, ArtIsRasterisedAtTheSizeItShowsAt) {
    ASSERT_TRUE(sdl && box);
    SpriteTextures textures(sdl, true);
    struct Step {
        const char* what;
        float screen, shown;
        Size raster;
    } steps[] = {
        {"at the screen's scale", 0.5f, 0.5f, {100, 50}},
        {"shown a little larger: the raster stays", 0.5f, 0.6f, {100, 50}},
        {"shown much larger: a larger raster", 0.5f, 0.9f, {180, 90}},
        {"shown smaller again: the larger raster stays", 0.5f, 0.5f, {180, 90}},
        {"a new screen: rasterised for it", 0.25f, 0.25f, {50, 25}},
        {"shown three times its size: its own size", 0.25f, 3, {200, 100}},
    };
    std::uint64_t frame = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        textures.setScreenScale(s.screen);
        const auto texture = textures.get(box, s.shown, ++frame);
        ASSERT_TRUE(texture);
        EXPECT_EQ(sizeOf(texture->texture), s.raster);
        EXPECT_TRUE(texture->opaque);
        textures.endFrame();
    }

    // Pixels made in code have one size only.
    auto made = std::make_shared<Sprite>();
    made->width = 30;
    made->height = 10;
    made->rgba.assign(30 * 10 * 4, 128);
    const auto texture = textures.get(made, 0.25f, ++frame);
    ASSERT_TRUE(texture);
    EXPECT_EQ(sizeOf(texture->texture), (Size{30, 10}));
    EXPECT_FALSE(texture->opaque);
}

TEST_F(SpriteTexturesTest, TurnedCopiesHaveTheTurnedShape) {
    ASSERT_TRUE(sdl && box);
    SpriteTextures textures(sdl, true);
    textures.setScreenScale(0.5f);
    ASSERT_TRUE(textures.get(box, 0.5f, 1));
    EXPECT_EQ(sizeOf(textures.turned(box, 1, SDL_FLIP_NONE)), (Size{50, 100}));
    EXPECT_EQ(sizeOf(textures.turned(box, 2, SDL_FLIP_HORIZONTAL)), (Size{100, 50}));
    EXPECT_EQ(textures.turned(box, 1, SDL_FLIP_NONE), textures.turned(box, 1, SDL_FLIP_NONE)) << "made once";
    // A vertical mirror is a horizontal one and half a turn: the same copy.
    EXPECT_EQ(textures.turned(box, 0, SDL_FLIP_VERTICAL), textures.turned(box, 2, SDL_FLIP_HORIZONTAL));

    SpriteTextures plain(sdl, false);
    ASSERT_TRUE(plain.get(box, 0.5f, 1));
    EXPECT_EQ(plain.turned(box, 1, SDL_FLIP_NONE), nullptr) << "a renderer that turns by itself";
}

// The start-up decodes the first frame's pictures ahead on a worker; whatever size and format were
// guessed, a decode gives what it asks for, and the same pixels a decode of its own would. A guess that
// does not fit is left for the drop rather than waited for.
TEST_F(SpriteTexturesTest, APictureDecodedAheadIsTakenOnlyWhenItFits) {
    ASSERT_TRUE(box);
    image_file::dropDecodedAhead();
    const auto pixelsOf = [](SDL_Surface* s) {
        std::vector<std::uint8_t> rows;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
            rows.insert(rows.end(), row, row + s->w * 4);
        }
        return rows;
    };
    struct Case {
        const char* what;
        image_file::Size ahead;
        Uint32 aheadFormat;
        image_file::Size wanted;
        Uint32 wantedFormat;
        bool taken;
    } cases[] = {
        {"the size and format guessed",
         {100, 50},
         SDL_PIXELFORMAT_ARGB8888,
         {100, 50},
         SDL_PIXELFORMAT_ARGB8888,
         true},
        {"another size", {100, 50}, SDL_PIXELFORMAT_ARGB8888, {160, 80}, SDL_PIXELFORMAT_ARGB8888, false},
        {"another format", {100, 50}, SDL_PIXELFORMAT_ARGB8888, {100, 50}, SDL_PIXELFORMAT_ABGR8888, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* own = image_file::decode(box->file, c.wanted, c.wantedFormat);
        const auto before = image_file::aheadCounts();
        image_file::decodeAhead(box->file, c.ahead, c.aheadFormat);
        SDL_Surface* got = image_file::decode(box->file, c.wanted, c.wantedFormat);
        const auto after = image_file::aheadCounts();
        EXPECT_EQ(after.taken - before.taken, c.taken ? 1u : 0u);
        EXPECT_EQ(after.held, c.taken ? 0u : 1u);
        ASSERT_TRUE(own && got);
        EXPECT_EQ(got->w, c.wanted.width);
        EXPECT_EQ(got->h, c.wanted.height);
        EXPECT_EQ(got->format->format, c.wantedFormat);
        EXPECT_EQ(pixelsOf(got), pixelsOf(own));
        SDL_FreeSurface(own);
        SDL_FreeSurface(got);
        image_file::dropDecodedAhead();
        EXPECT_EQ(image_file::aheadCounts().held, 0u);
    }
    // Asked again at the same size it is kept; at another (the window opened smaller than guessed) the
    // new one replaces it. What is never taken is freed when the first frame is shown.
    image_file::decodeAhead(box->file, {100, 50}, SDL_PIXELFORMAT_ARGB8888);
    image_file::decodeAhead(box->file, {100, 50}, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(image_file::aheadCounts().held, 1u);
    image_file::decodeAhead(box->file, {40, 20}, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(image_file::aheadCounts().held, 2u);
    const auto before = image_file::aheadCounts();
    SDL_Surface* replaced = image_file::decode(box->file, {40, 20}, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->w, 40);
    SDL_FreeSurface(replaced);
    EXPECT_EQ(image_file::aheadCounts().taken - before.taken, 1u);
    EXPECT_EQ(image_file::aheadCounts().held, 1u);
    image_file::dropDecodedAhead();
    EXPECT_EQ(image_file::aheadCounts().held, 0u);
}

// What is decoded ahead at a sprite's first raster size is what its first draw takes, however large it
// shows: at the screen's scale, or widened past it (a backdrop covering a wider screen).
TEST_F(SpriteTexturesTest, TheFirstRasterSizeIsTheOneTheFirstDrawDecodes) {
    ASSERT_TRUE(sdl && box);
    struct Case {
        const char* what;
        float screen, shown;
        Size raster;
    } cases[] = {
        {"at the screen's scale", 0.5f, 0.5f, {100, 50}},
        {"a little larger", 0.5f, 0.6f, {100, 50}},
        {"widened well past it", 0.5f, 0.9f, {180, 90}},
        {"larger than its own size", 0.25f, 3, {200, 100}},
    };
    image_file::dropDecodedAhead();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteTextures textures(sdl, true);
        textures.setScreenScale(c.screen);
        const image_file::Size first = SpriteTextures::firstRasterSize(*box, c.screen, c.shown);
        EXPECT_EQ((Size{first.width, first.height}), c.raster);
        const auto before = image_file::aheadCounts();
        image_file::decodeAhead(box->file, first, SDL_PIXELFORMAT_ARGB8888);
        const auto texture = textures.get(box, c.shown, 1);
        ASSERT_TRUE(texture);
        EXPECT_EQ(sizeOf(texture->texture), c.raster);
        const auto after = image_file::aheadCounts();
        EXPECT_EQ(after.taken - before.taken, 1u);
        EXPECT_EQ(after.held, 0u);
        image_file::dropDecodedAhead();
    }
}

}  // namespace
}  // namespace dd
