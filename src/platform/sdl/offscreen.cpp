/*
 * Builds a picture in memory together with the software renderer that draws into it and the
 * SdlRenderer that draws the world through that. Each depends on the one before, so they are made
 * in this order and torn down in reverse. create returns a target only when the SDL surface and
 * renderer both exist.
 */
#include "platform/sdl/offscreen.h"

#include <SDL.h>

#include <string>

#include "platform/core/log.h"

namespace dd {

struct OffscreenTarget::Surface {
    SDL_Surface* pixels = nullptr;
    SDL_Renderer* renderer = nullptr;

    // The renderer goes before the pixels it draws into. The checks matter when create gives up
    // halfway and either is still null.
    ~Surface() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (pixels) SDL_FreeSurface(pixels);
    }
};

// Members are initialised in declaration order, so surface_ is already filled when renderer_ reads
// from it.
OffscreenTarget::OffscreenTarget(int width, int height, std::unique_ptr<Surface> surface)
    : width_(width),
      height_(height),
      surface_(std::move(surface)),
      renderer_(std::make_unique<SdlRenderer>(surface_->renderer)) {}

SDL_Renderer* OffscreenTarget::sdlRenderer() const {
    return surface_->renderer;
}

OffscreenTarget::~OffscreenTarget() {
    renderer_.reset();  // its textures belong to the SDL renderer
}

std::unique_ptr<OffscreenTarget> OffscreenTarget::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        log::error("offscreen target needs a positive size, got " + std::to_string(width) + "x" +
                   std::to_string(height));
        return nullptr;
    }
    auto surface = std::make_unique<Surface>();
    // ARGB8888 is the format the software blitters are fastest on.
    surface->pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface->pixels) {
        log::error(std::string("cannot create an offscreen surface: ") + SDL_GetError());
        return nullptr;
    }
    surface->renderer = SDL_CreateSoftwareRenderer(surface->pixels);
    if (!surface->renderer) {
        log::error(std::string("cannot create a software renderer: ") + SDL_GetError());
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot reach.
    return std::unique_ptr<OffscreenTarget>(new OffscreenTarget(width, height, std::move(surface)));
}

}  // namespace dd
