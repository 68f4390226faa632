#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/world.h"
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

// Touches as they reach the window: a quick tap's press and lift wait in the queue together, and a second
// finger never moves the pointer.
TEST(SdlWindow, TheFirstFingerDrivesThePointerWhateverWaitsInTheQueue) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    auto window = SdlBackend::open({540, 960, true});
    ASSERT_TRUE(window);
    World world;
    const auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    const auto frame = [&] {
        window->pumpEvents(world);
        world.input().sample();
        const Input& in = world.input();
        return std::string(in.pointerDown() ? "down " : "") + (in.pointerUp() ? "up " : "") +
               (in.pointerHeld() ? "held " : "") + std::to_string(std::lround(in.pointerPosition().x));
    };
    const Size size = window->outputSize();
    const auto px = [&](float x) { return std::to_string(std::lround(x * size.width)); };

    finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);  // a tap inside one frame
    finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    EXPECT_EQ(frame(), "down up " + px(0.5f));

    finger(SDL_FINGERDOWN, 3, 0.25f, 0.5f);   // first finger
    finger(SDL_FINGERDOWN, 4, 0.75f, 0.5f);   // second: ignored
    finger(SDL_FINGERMOTION, 4, 0.9f, 0.5f);  // ignored
    EXPECT_EQ(frame(), "down held " + px(0.25f));
    finger(SDL_FINGERUP, 4, 0.9f, 0.5f);  // the second lifts: the first still holds
    finger(SDL_FINGERMOTION, 3, 0.3f, 0.5f);
    EXPECT_EQ(frame(), "held " + px(0.3f));
    finger(SDL_FINGERUP, 3, 0.3f, 0.5f);
    EXPECT_EQ(frame(), "up " + px(0.3f));
}

}  // namespace
}  // namespace dd
