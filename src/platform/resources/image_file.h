#pragma once

#include <SDL.h>

#include <filesystem>
#include <optional>

// Image files of the resource store, for the platform's own use (the renderer and the sprite reads):
// this header brings SDL in, so game code never includes it.
namespace dd::image_file {

struct Size {
    int width = 0;
    int height = 0;
};

// The picture's size as its header declares it (a PNG's image header, an SVG's whole-pixel width and
// height), read without decoding; nullopt when the header says nothing this reader trusts.
std::optional<Size> declaredSize(const std::filesystem::path& file);

// The file decoded into a new surface of `format`: an SVG is rasterised at `size`, any other image
// keeps its own size. nullptr, with a log line, when it cannot be decoded; a file that failed once is
// not tried again (nor logged) for the rest of the run. The caller frees it.
SDL_Surface* decode(const std::filesystem::path& file, Size size, Uint32 format);

// The natural size: the declared one, else the size of a full decode; nullopt when it cannot be decoded.
std::optional<Size> naturalSize(const std::filesystem::path& file);

}  // namespace dd::image_file
