/*
 * Builds SDL textures from sprites on demand and caches them by sprite address. get() creates an
 * entry, or replaces it with a larger raster, and turned() adds rotated and mirrored copies to an
 * entry that get() has already made. Replaced textures wait in retired_ until endFrame(), because
 * the frame may still use them, while setScreenScale() and sweep() destroy textures at once and so
 * belong between frames. The renderer must outlive this object, since SDL frees a renderer's
 * textures along with it.
 */
#include "platform/sdl/sprite_textures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/resources/image_file.h"

namespace dd {

namespace {

// A sprite shown this much larger than its raster is rasterised again at the larger size; smaller
// steps (a popup's overshoot) are not worth a new raster.
constexpr float kGrowth = 1.25f;

// The comparison is case-sensitive. Sprites with pixels made in code have no file, so they count
// as not scalable.
bool scalable(const Sprite& sprite) {
    return sprite.file.extension() == ".svg";
}

// The scale a scalable sprite rasterised at `current` and shown at `shown` is rasterised at.
float grown(float current, float shown) {
    // With a raster at 0.5 the threshold is 0.625: shown at 0.6 it stays 0.5, shown at 0.7 it
    // becomes 0.7. The cap means a raster already at 1 never grows.
    return shown > current * kGrowth ? std::min(1.0f, shown) : current;
}

// The first format the renderer takes that has an alpha channel, as SDL_CreateTextureFromSurface picks.
Uint32 nativeFormat(SDL_Renderer* sdl) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) == 0)
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (SDL_ISPIXELFORMAT_ALPHA(info.texture_formats[i]) &&
                SDL_BYTESPERPIXEL(info.texture_formats[i]) == 4)
                return info.texture_formats[i];
    // Also the answer when the query fails. Either way the format has four bytes a pixel, which
    // at() relies on.
    return SDL_PIXELFORMAT_ARGB8888;
}

// The pitch counts bytes and may include padding, so the row is found on a byte pointer before the
// cast to pixels. Coordinates are not checked.
Uint32& at(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                     static_cast<std::size_t>(y) * s->pitch)[x];
}

bool isOpaque(SDL_Surface* s) {
    const Uint32 alpha = s->format->Amask;
    // Without an alpha mask or four-byte pixels the scan cannot run, and the picture is reported
    // as not opaque.
    if (alpha == 0 || s->format->BytesPerPixel != 4) return false;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if ((at(s, x, y) & alpha) != alpha) return false;
    return true;
}

// Mirrored left to right when `mirror`, then turned clockwise by `quarterTurns`.
SDL_Surface* turnSurface(SDL_Surface* s, int quarterTurns, bool mirror) {
    const bool sideways = quarterTurns % 2 != 0;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, sideways ? s->h : s->w, sideways ? s->w : s->h, 32,
                                                      s->format->format);
    if (!out) return nullptr;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // In a 3 x 2 picture, one turn takes (0, 0) to (1, 0). The sides are then swapped, so
            // a second turn works on a 2 x 3 picture and gives (2, 1), the opposite corner.
            int tx = mirror ? s->w - 1 - x : x, ty = y, w = s->w, h = s->h;
            for (int k = 0; k < quarterTurns; ++k) {
                // A clockwise quarter turn of a w x h picture: (x, y) goes to (h - 1 - y, x).
                const int nx = h - 1 - ty;
                ty = tx;
                tx = nx;
                std::swap(w, h);
            }
            at(out, tx, ty) = at(s, x, y);
        }
    return out;
}

// For opaque pictures on the software renderer: the window's own format when it has no alpha channel
// and four bytes a pixel. SDL scales a smoothed copy between two formats through a temporary surface of
// the whole copy's size; within one format it scales straight onto the target.
Uint32 opaqueFormat(SDL_Renderer* sdl, bool software, Uint32 otherwise) {
    SDL_Window* window = software ? SDL_RenderGetWindow(sdl) : nullptr;
    const Uint32 format = window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    SDL_RendererInfo info;
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_ALPHA(format) ||
        SDL_BYTESPERPIXEL(format) != 4 || SDL_GetRendererInfo(sdl, &info) != 0)
        return otherwise;
    // The window's format is used only if the renderer lists it as a texture format.
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == format) return format;
    return otherwise;
}

// The surface must already be in `format`: its bytes are copied without conversion.
SDL_Texture* upload(SDL_Renderer* sdl, SDL_Surface* surface, Uint32 format) {
    SDL_Texture* texture = SDL_CreateTexture(sdl, format, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace

// format_ is declared before opaqueFormat_, so it is already set when it is passed on as the
// fallback.
SpriteTextures::SpriteTextures(SDL_Renderer* sdl, bool turnCopies)
    : sdl_(sdl),
      turnCopies_(turnCopies),
      format_(nativeFormat(sdl)),
      opaqueFormat_(opaqueFormat(sdl, turnCopies, format_)) {}

SDL_Texture* SpriteTextures::upload(SDL_Surface* surface, bool opaque) const {
    if (!opaque || opaqueFormat_ == format_) return dd::upload(sdl_, surface, format_);
    // Dropping the alpha channel loses nothing here, as each pixel's alpha is full. The caller
    // still owns `surface`.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, opaqueFormat_, 0);
    if (!converted) return nullptr;
    SDL_Texture* texture = dd::upload(sdl_, converted, opaqueFormat_);
    SDL_FreeSurface(converted);
    return texture;
}

SpriteTextures::~SpriteTextures() {
    for (auto& [_, entry] : entries_) destroy(entry);
    endFrame();
}

void SpriteTextures::destroy(Entry& entry) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    for (SDL_Texture* t : entry.turned)
        if (t) SDL_DestroyTexture(t);
    // Clearing the pointers makes a second destroy() harmless.
    entry = {};
}

void SpriteTextures::retire(Entry& entry) {
    if (entry.texture) retired_.push_back(entry.texture);
    for (SDL_Texture* t : entry.turned)
        if (t) retired_.push_back(t);
    entry = {};
}

void SpriteTextures::endFrame() {
    for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
    retired_.clear();
}

void SpriteTextures::setScreenScale(float scale) {
    if (scale == screenScale_) return;
    screenScale_ = scale;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Entries whose sprite is gone are left for get() or sweep(). Sprites that are not
        // scalable keep their texture, as their scale is 1 on any screen.
        const auto owner = it->second.owner.lock();
        if (owner && scalable(*owner)) {
            destroy(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

image_file::Size SpriteTextures::rasterSize(const Sprite& sprite, float scale) {
    // Rounds to the nearest pixel but never to nothing: 50 at 0.25 gives 13, and 1 at 0.25 gives
    // 1.
    const auto side = [&](int art) { return std::max(1, static_cast<int>(std::lround(art * scale))); };
    return {side(sprite.width), side(sprite.height)};
}

// The screen's scale is the floor: on a 0.5 screen, a sprite shown at 0.3 is still rasterised at
// 0.5.
float SpriteTextures::firstScale(const Sprite& sprite, float screenScale, float shownScale) {
    return scalable(sprite) ? grown(screenScale, shownScale) : 1.0f;
}

// Shares firstScale() with get(), so the two agree on the size.
image_file::Size SpriteTextures::firstRasterSize(const Sprite& sprite, float screenScale, float shownScale) {
    return rasterSize(sprite, firstScale(sprite, screenScale, shownScale));
}

// The sprite's pixels in the renderer's format at `scale` (loaded art that can be rasterised at any
// size), else as they are.
SDL_Surface* SpriteTextures::pixels(const Sprite& sprite, float scale) const {
    if (!sprite.file.empty()) return image_file::decode(sprite.file, rasterSize(sprite, scale), format_);
    // The cast comes first so that the product is computed in size_t rather than int.
    if (sprite.rgba.size() < static_cast<std::size_t>(sprite.width) * sprite.height * 4) {
        log::error("sprite " + sprite.name + " has fewer pixels than its size; it is not drawn");
        return nullptr;
    }
    // This surface borrows the sprite's bytes; the conversion below only reads them and makes a
    // copy the caller must free.
    SDL_Surface* wrapped =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(sprite.rgba.data()), sprite.width,
                                           sprite.height, 32, sprite.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!wrapped) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(wrapped, format_, 0);
    SDL_FreeSurface(wrapped);
    return converted;
}

// A failure still gives an entry, with a null texture, so get() finds it next time and does not
// decode or log again.
SpriteTextures::Entry SpriteTextures::make(const SpriteRef& sprite, float scale) {
    Entry entry;
    entry.owner = sprite;
    entry.scale = scale;
    if (SDL_Surface* surface = pixels(*sprite, scale)) {
        entry.opaque = isOpaque(surface);
        entry.texture = upload(surface, entry.opaque);
        ++uploads_;
        SDL_FreeSurface(surface);
        if (!entry.texture) log::error("cannot make a texture for " + sprite->name + ": " + SDL_GetError());
    }
    return entry;
}

std::optional<SpriteTextures::Texture> SpriteTextures::get(const SpriteRef& sprite, float shownScale,
                                                           std::uint64_t frame) {
    if (!sprite || sprite->width <= 0 || sprite->height <= 0) return std::nullopt;
    auto it = entries_.find(sprite.get());
    // The cached texture belongs to a dead sprite whose address this one now has.
    if (it != entries_.end() && it->second.owner.expired()) {
        destroy(it->second);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        it =
            entries_.emplace(sprite.get(), make(sprite, firstScale(*sprite, screenScale_, shownScale))).first;
    } else if (const float larger = grown(it->second.scale, shownScale);
               it->second.texture && scalable(*sprite) && larger > it->second.scale) {
        // This also drops the turned copies, which turned() makes again at the new scale when
        // asked.
        retire(it->second);
        it->second = make(sprite, larger);
    }
    Entry& entry = it->second;
    // Stamped even without a texture, so a sprite that fails but is still requested keeps its
    // entry through sweep().
    entry.lastUsed = frame;
    if (!entry.texture) return std::nullopt;
    return Texture{entry.texture, entry.opaque};
}

// Call get() first: this neither creates an entry nor renews lastUsed.
SDL_Texture* SpriteTextures::turned(const SpriteRef& sprite, int quarterTurns, SDL_RendererFlip flip) {
    if (!turnCopies_) return nullptr;
    const auto it = entries_.find(sprite.get());
    if (it == entries_.end() || !it->second.texture) return nullptr;
    // A vertical mirror is a horizontal one and half a turn.
    bool mirror = (flip & SDL_FLIP_HORIZONTAL) != 0;
    // A vertical flip with one turn becomes a mirror with three; both flips together become a
    // plain half turn.
    if (flip & SDL_FLIP_VERTICAL) {
        mirror = !mirror;
        quarterTurns += 2;
    }
    // In C++ the remainder of a negative number is negative, so 4 is added: -1 becomes 3.
    quarterTurns = ((quarterTurns % 4) + 4) % 4;
    // Indexes run from 0 to 7; three turns mirrored is 7. The reference lets the upload below fill
    // the cache.
    SDL_Texture*& slot = it->second.turned[static_cast<std::size_t>(quarterTurns * 2 + (mirror ? 1 : 0))];
    if (slot) return slot;
    // Only textures are kept, so the pixels are produced again, at the entry's scale to match its
    // texture. If this fails the slot stays null and the next call tries again.
    SDL_Surface* upright = pixels(*sprite, it->second.scale);
    if (!upright) return nullptr;
    if (SDL_Surface* turnedPixels = turnSurface(upright, quarterTurns, mirror)) {
        // Turning moves pixels without changing their alpha, so the entry's opacity still holds.
        slot = upload(turnedPixels, it->second.opaque);
        ++uploads_;
        SDL_FreeSurface(turnedPixels);
    }
    SDL_FreeSurface(upright);
    return slot;
}

void SpriteTextures::sweep(std::uint64_t frame, std::uint64_t keepFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With `keepFrames` 60, an entry last used in frame 100 survives frame 160 and goes in
        // 161. Adding on the left avoids an unsigned wrap while `frame` is smaller than
        // `keepFrames`.
        if (it->second.owner.expired() || it->second.lastUsed + keepFrames < frame) {
            destroy(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace dd
