#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/sdl_backend.h"

namespace dd {
namespace {

using Size = SdlBackend::Size;

TEST(SdlWindow, AWindowLargerThanTheDisplayShrinksKeepingItsShape) {
    struct Case {
        Size wanted, usable, opens;
    } cases[] = {
        {{540, 960}, {1920, 1050}, {540, 960}},   // fits: as asked
        {{1080, 1920}, {1280, 994}, {559, 994}},  // a phone's pixels on a small desktop: by the height
        {{1600, 900}, {1280, 994}, {1280, 720}},  // by the width
        {{800, 600}, {800, 600}, {800, 600}},     // exactly the usable area
        {{540, 960}, {0, 0}, {540, 960}},         // a display that tells nothing: as asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wanted.width) + "x" + std::to_string(c.wanted.height) + " in " +
                     std::to_string(c.usable.width) + "x" + std::to_string(c.usable.height));
        EXPECT_EQ(SdlBackend::fitInside(c.wanted, c.usable), c.opens);
    }
}

// With the dummy driver's display, a portrait window taller than it opens inside it at the same shape.
TEST(SdlWindow, TheWindowOpensInsideTheDisplaysUsableArea) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    auto window = SdlBackend::open({1080, 1920, true});
    ASSERT_TRUE(window);
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    const Size size = window->outputSize();
    EXPECT_LE(size.width, usable.w);
    EXPECT_LE(size.height, usable.h);
    EXPECT_NEAR(static_cast<double>(size.height) / size.width, 1920.0 / 1080.0, 0.01);
}

}  // namespace
}  // namespace dd
