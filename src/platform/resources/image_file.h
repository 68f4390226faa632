#pragma once

#include <SDL.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

// Image files of the resource store, for the platform's own use (the renderer and the sprite reads):
// this header brings SDL in, so game code never includes it.
namespace dd::image_file {

struct Size {
    int width = 0;
    int height = 0;
};

// The largest picture decoded: a side every phone and desktop GPU of our targets takes as one texture,
// and 64 MB of pixels. Our largest art (a 2400 x 2200 map) fits with room to spare.
inline constexpr int kMaxSide = 8192;
inline constexpr long long kMaxPixels = 16LL * 1024 * 1024;

bool withinBudget(Size size);

// The picture's size as its file's header declares it (a PNG's image header; an SVG's width and
// height, or its view box, as the SVG decoder reads them), read without decoding. nullopt, with the
// reason in `fault`, when the file cannot be read, its header declares no size this reader trusts,
// or the size is over the budget.
std::optional<Size> checkedSize(const std::filesystem::path& file, std::string& fault);

// The file decoded into a new surface of `format`: an SVG is rasterised at `size`, any other image
// keeps its own size. The header is checked again on the bytes decoded, so a file changed since it
// was sized is still held to the budget. nullptr, with a log line, when it cannot be decoded; a file
// that failed once is not tried again (nor logged) for the rest of the run. The caller frees it.
SDL_Surface* decode(const std::filesystem::path& file, Size size, Uint32 format);

// Starts decoding `file` at `size` into `format` on a worker thread, so that the start-up's first frame
// need not wait for it. The next decode of that file at the same size and format takes the result
// (waiting for it if need be); a decode at another size leaves it and decodes anew. Asked again at
// another size (the window opened smaller than guessed), the new one replaces it. Needs threads: the
// web page has none, and does not call it.
void decodeAhead(const std::filesystem::path& file, Size size, Uint32 format);
// Frees what was decoded ahead and not taken, waiting for decodes still running.
void dropDecodedAhead();

struct AheadCounts {
    std::size_t held = 0;   // decoded ahead (or decoding) and not taken
    std::size_t taken = 0;  // decodes that took a picture decoded ahead, in this run
};
AheadCounts aheadCounts();

}  // namespace dd::image_file
