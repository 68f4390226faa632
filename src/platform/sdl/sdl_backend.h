#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/frame_system.h"

namespace dd {

class World;

// SDL's per-user folder for the game's data; nullopt when SDL has none.
std::optional<std::filesystem::path> sdlPrefPath();

// The desktop window: pumps SDL events into the world's input, presents frames and paces the loop.
class SdlBackend : public Renderer {
public:
    struct Options {
        int width = 540;
        int height = 960;
        bool hidden = false;
    };

    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };

    // Logs and returns nullptr when no window can be opened. A window larger than the display's
    // usable area opens scaled down to fit it, keeping its shape. `sized` hears the window's size in
    // pixels as soon as it is known, before the renderer is made, for work that can go on meanwhile.
    static std::unique_ptr<SdlBackend> open(const Options& options,
                                            const std::function<void(Size pixels)>& sized = {});
    // The largest size of the wanted shape, at most the wanted size, inside `usable`.
    static Size fitInside(Size wanted, Size usable);
    // The window's drawable size in pixels.
    Size outputSize() const;
    // Asks for a new window size, as a player dragging its edge would; the game sees the size the
    // window got from the next frame on.
    void resize(Size size);
    ~SdlBackend() override;

    // Feeds this frame's events to the input; false once the window was closed.
    bool pumpEvents(World& world);
    // Draws the scene and presents it; a frame that shows nothing new is neither drawn nor presented.
    void draw(World& world) override;
    // Draws the scene once more without presenting and writes it as a PNG; false (logged) on failure.
    bool saveScreenshot(World& world, const std::filesystem::path& file);
    // Sleeps out the rest of the frame for the world's target frame rate; returns the real time
    // since the previous call, in seconds.
    double pace(const World& world);

private:
    struct Impl;
    explicit SdlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace dd
