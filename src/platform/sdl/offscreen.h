#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/core/frame_system.h"
#include "platform/resources/sprite.h"
#include "platform/sdl/sdl_renderer.h"

struct SDL_Renderer;

namespace dd {

class World;

// A picture in memory drawn by the software renderer: headless screenshots and rendering tests, no
// window or video driver needed. The world's screen size should match the target's.
class OffscreenTarget : public Renderer {
public:
    // Logs and returns nullptr when the surface or renderer cannot be made.
    static std::unique_ptr<OffscreenTarget> create(int width, int height);
    ~OffscreenTarget() override;

    void draw(World& world) override { renderer_->draw(world); }
    int width() const { return width_; }
    int height() const { return height_; }
    SdlRenderer& renderer() { return *renderer_; }
    // The software renderer drawing into the picture.
    SDL_Renderer* sdlRenderer() const;

    std::optional<Sprite> capture() const { return renderer_->capture(); }
    bool savePng(const std::filesystem::path& file) const { return renderer_->savePng(file); }

private:
    struct Surface;
    OffscreenTarget(int width, int height, std::unique_ptr<Surface> surface);

    int width_;
    int height_;
    std::unique_ptr<Surface> surface_;  // outlives the renderer drawing into it
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace dd
