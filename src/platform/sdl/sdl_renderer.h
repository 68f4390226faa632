#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/core/frame_system.h"
#include "platform/resources/sprite.h"

struct SDL_Renderer;

namespace dd {

class DrawList;
class World;

// Draws the scene graph into an SDL renderer it does not own: world sprites and world-space canvases
// by sorting layer and order, then screen-space canvases on top, leaving out what a later opaque
// picture covers. Textures for sprites (rasterised for this screen) and texts are cached and belong
// to that renderer, so this object must go before it.
class SdlRenderer : public Renderer {
public:
    explicit SdlRenderer(SDL_Renderer* target);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Starts decoding, on worker threads, the loaded pictures a frame of the world drawn now on a screen
    // of `width` x `height` pixels shows, at the sizes that frame decodes them at: the window's first
    // frame then takes them ready instead of decoding them one by one. Sets the world's screen to that
    // size, as the first frame has it. How many pictures it asked for. Needs threads (not on the web
    // page).
    static std::size_t decodeAhead(World& world, int width, int height);

    // Draws one frame into the current target; presenting it is the caller's business.
    void draw(World& world) override;

    // With `skip` on, a frame that would draw exactly what the last drawn one did (same pictures, same
    // textures, same places, same screen) leaves the target alone, and on a software target one that
    // differs in places redraws only the area around what changed; off (the default), every frame
    // draws.
    void setSkipUnchanged(bool skip);
    // The next frame draws whatever it shows (the target's pixels were lost or are wanted).
    void redrawNextFrame();
    // Whether the last draw put a new picture into the target.
    bool drewLastFrame() const;

    // The current target's pixels (top row first); nullopt when they cannot be read back.
    std::optional<Sprite> capture() const;
    // The current target as a PNG file; logs and returns false on failure.
    bool savePng(const std::filesystem::path& file) const;

    // What the last frame drew, in order, with what covered pieces left out (platform/sdl/draw_list.h).
    const DrawList& lastFrame() const;

    struct Stats {
        int quads = 0;        // sprites, images and texts drawn last frame (covered ones left out)
        int textRenders = 0;  // texts rasterised last frame (cache misses)
        std::size_t spriteTextures = 0;
        std::size_t textTextures = 0;
    };
    Stats stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dd
