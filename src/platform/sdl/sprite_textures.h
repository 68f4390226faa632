#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/resources/image_file.h"
#include "platform/resources/sprite.h"

namespace dd {

// The textures of sprites for one SDL renderer, in its own pixel format. A loaded sprite is decoded
// when first drawn, at the size it shows at on this screen (an SVG is rasterised there), and only the
// texture is kept; pixels made in code are copied as they are.
class SpriteTextures {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // not a single see-through pixel
    };

    // `turnCopies`: keep copies of textures already turned and mirrored (worth it where the renderer
    // would otherwise turn a surface on the processor every frame).
    SpriteTextures(SDL_Renderer* sdl, bool turnCopies);
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // Pixels on the screen for one pixel of art made for the reference screen, at most 1. When it
    // changes (a resized window) loaded sprites are rasterised again as they are drawn.
    void setScreenScale(float scale);

    // The size a loaded sprite is first decoded at on a screen of `screenScale` (see setScreenScale)
    // when it shows at `shownScale` (see get).
    static image_file::Size firstRasterSize(const Sprite& sprite, float screenScale, float shownScale);

    // The texture to draw `sprite` with when it shows at `shownScale` screen pixels per art pixel;
    // nullopt when it cannot be drawn (reported once).
    std::optional<Texture> get(const SpriteRef& sprite, float shownScale, std::uint64_t frame);
    // The sprite's texture mirrored by `flip` and then turned clockwise by `quarterTurns`, made on the
    // first request; nullptr when turned copies are off or it cannot be made.
    SDL_Texture* turned(const SpriteRef& sprite, int quarterTurns, SDL_RendererFlip flip);

    // After a frame has been drawn: frees the textures replaced by larger rasters during it.
    void endFrame();
    // Drops the textures of sprites that are gone or were not drawn for `keepFrames`.
    void sweep(std::uint64_t frame, std::uint64_t keepFrames);
    std::size_t size() const { return entries_.size(); }
    // Textures made so far: a new one may sit where a freed one was.
    std::uint64_t uploads() const { return uploads_; }

private:
    struct Entry {
        std::weak_ptr<const Sprite> owner;  // an expired owner means the address was reused
        SDL_Texture* texture = nullptr;     // null: the sprite cannot be drawn
        float scale = 1;                    // the raster's pixels per art pixel
        bool opaque = false;
        std::uint64_t lastUsed = 0;
        std::array<SDL_Texture*, 8> turned{};  // by quarter turns, mirrored or not
    };

    static image_file::Size rasterSize(const Sprite& sprite, float scale);
    static float firstScale(const Sprite& sprite, float screenScale, float shownScale);
    Entry make(const SpriteRef& sprite, float scale);
    SDL_Surface* pixels(const Sprite& sprite, float scale) const;
    // A texture of the surface's pixels (in format_), opaque ones in opaqueFormat_.
    SDL_Texture* upload(SDL_Surface* surface, bool opaque) const;
    void destroy(Entry& entry);
    // Like destroy, but the textures live to the end of the frame, which may still draw them.
    void retire(Entry& entry);

    SDL_Renderer* sdl_;
    bool turnCopies_;
    Uint32 format_ = SDL_PIXELFORMAT_ARGB8888;
    Uint32 opaqueFormat_ = SDL_PIXELFORMAT_ARGB8888;
    float screenScale_ = 1;
    std::unordered_map<const Sprite*, Entry> entries_;
    std::vector<SDL_Texture*> retired_;
    std::uint64_t uploads_ = 0;
};

}  // namespace dd
