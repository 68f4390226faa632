#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/world.h"

namespace dd::headless {

// A world for tests, bots and benchmarks: fixed 1/60 s frames, injected input, a store in a fresh
// temporary folder (removed afterwards) and the source tree's assets.
class TestWorld {
public:
    struct Options {
        std::uint64_t seed = 1;
        std::optional<std::filesystem::path> assets;  // default: the source tree's assets
        int screenWidth = 1080;
        int screenHeight = 1920;
    };

    TestWorld();
    explicit TestWorld(Options options);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    static constexpr double kFrameTime = 1.0 / 60.0;

    World& world() { return *world_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    void step(int frames = 1);
    // Steps whole frames until at least this much real time has passed.
    void stepSeconds(double seconds);
    // Steps until the condition holds; false when it did not within `maxFrames`.
    bool stepUntil(const std::function<bool()>& condition, int maxFrames = 60 * 60);

    // Pointer input in screen pixels (origin bottom-left); takes effect at the next step.
    void pointerDown(Vec2 screen) { world_->input().queuePointerDown(screen); }
    void pointerMove(Vec2 screen) { world_->input().queuePointerMove(screen); }
    void pointerUp(Vec2 screen) { world_->input().queuePointerUp(screen); }
    void releaseKey(Key key) { world_->input().queueKeyRelease(key); }

    // Closes and reopens the store, as a restart of the app would.
    void reopenStore();

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<World> world_;
};

}  // namespace dd::headless
