/*
 * Gives tests a throwaway asset folder: TempDir makes it, the writers fill it with text files and
 * PNGs, and withAssets points a test world at it. The folder lasts only as long as its TempDir, so
 * that object must outlive whatever still reads from the path.
 */
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless/test_world.h"

namespace dd::test {

// Test-world options that read the resources from `assets` instead of the source tree.
inline headless::TestWorld::Options withAssets(const std::filesystem::path& assets) {
    headless::TestWorld::Options options;
    options.assets = assets;
    return options;
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dd-assets-XXXXXX").string();
        // mkdtemp replaces the six X's in place with a unique suffix, so path_ is taken from
        // pattern only afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        // The error_code overload reports a failed removal without throwing, which inside a
        // destructor would end the test process.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder when destroyed, while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path& file) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

using Rgba = std::array<std::uint8_t, 4>;

// Writes a PNG with SDL2_image; `pixels` are row-major, top row first.
inline void writePng(const std::filesystem::path& file, int width, int height,
                     const std::vector<Rgba>& pixels) {
    std::filesystem::create_directories(file.parent_path());
    // RGBA32 means bytes in r, g, b, a order on any endianness, matching Rgba.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(SDL_GetError());
    // Copied row by row because pitch may exceed width * 4; with width 3, row 2 starts at
    // pixels[6]. The vector must hold width * height entries.
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                    &pixels[static_cast<std::size_t>(y) * width], static_cast<std::size_t>(width) * 4);
    // The result is kept so the surface is freed before a failure throws.
    const int rc = IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) throw std::runtime_error(IMG_GetError());
}

}  // namespace dd::test
