/*
 * Gives access to a sprite's pixels, whether they sit in memory or must be decoded from a file.
 * artPixels decodes at the art size and leaves only a weak reference in the sprite, so the pixels
 * live as long as someone holds them. pixel reads through that reference and, after decoding,
 * parks the result in one slot shared by all sprites, which keeps it alive for the next read.
 */
#include "platform/resources/sprite.h"

#include <algorithm>

#include "platform/resources/image_file.h"

namespace dd {

namespace {

// Keeps the pixels of the loaded sprite read last (main thread only).
std::shared_ptr<const std::vector<std::uint8_t>>& lastRead() {
    static std::shared_ptr<const std::vector<std::uint8_t>> pixels;
    return pixels;
}

}  // namespace

std::shared_ptr<const std::vector<std::uint8_t>> Sprite::artPixels() const {
    if (file.empty()) return std::make_shared<const std::vector<std::uint8_t>>(rgba);
    if (auto kept = decoded_.lock()) return kept;
    SDL_Surface* surface = image_file::decode(file, {width, height}, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    auto pixels =
        std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(width) * height * 4, 0);
    // A decoder that disagrees with the declared size is cut or padded to it.
    const int w = std::min(width, surface->w), h = std::min(height, surface->h);
    SDL_LockSurface(surface);
    // Copied row by row because the surface's pitch may be more than four bytes times its width.
    for (int y = 0; y < h; ++y)
        std::copy_n(
            static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
            static_cast<std::size_t>(w) * 4, pixels->data() + static_cast<std::size_t>(y) * width * 4);
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    decoded_ = pixels;
    return pixels;
}

Color Sprite::pixel(int x, int yFromBottom) const {
    if (width <= 0 || height <= 0) return {0, 0, 0, 0};
    x = std::clamp(x, 0, width - 1);
    // Rows are stored from the top: with a height of 10, yFromBottom 0 reads row 9.
    const int row = height - 1 - std::clamp(yFromBottom, 0, height - 1);
    const std::size_t at = (static_cast<std::size_t>(row) * width + x) * 4;
    const std::uint8_t* p = nullptr;
    if (file.empty()) {
        // Pixels made in code may be fewer than the size promises; what is beyond them reads as
        // transparent.
        if (at + 4 > rgba.size()) return {0, 0, 0, 0};
        p = &rgba[at];
    } else {
        auto pixels = decoded_.lock();
        if (!pixels) {
            pixels = artPixels();
            if (!pixels) return {0, 0, 0, 0};
            // Taking the slot lets go of the sprite read before, whose pixels are freed unless
            // someone else holds them.
            lastRead() = pixels;
        }
        p = &(*pixels)[at];
    }
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace dd
