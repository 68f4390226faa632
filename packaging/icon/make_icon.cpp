// dotduel-make-icon BUTTON.svg DOT.svg LINE.svg OUT.png [SIDE]: draws the application icon (256 px, or
// SIDE px for the web page's) from the game's own art, a stroke of lines through four dots on a round
// button, so the icon follows the art when the art is regenerated.

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>

namespace fs = std::filesystem;

namespace {

// Laid out on a 256 px side; another side scales everything alike.
constexpr int kSide = 256;
constexpr int kLargeDot = 62;
constexpr int kLineThickness = 18;

struct Point {
    float x, y;
};
// The stroke, in the order it is drawn, over the button's face (which sits a little above the middle).
constexpr std::array<Point, 4> kStroke{{{62, 148}, {106, 92}, {150, 148}, {194, 92}}};

int scaled(int length, int side) {
    return length * side / kSide;
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
using Texture = std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)>;
using Renderer = std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)>;

// An SVG of the assets rasterised at the size it is drawn, so nothing is scaled up.
Texture loadArt(SDL_Renderer* renderer, const fs::path& file, int width, int height) {
    Texture none(nullptr, SDL_DestroyTexture);
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) {
        std::fprintf(stderr, "dotduel-make-icon: cannot open %s\n", file.c_str());
        return none;
    }
    Surface image(IMG_LoadSizedSVG_RW(rw, width, height), SDL_FreeSurface);
    SDL_RWclose(rw);
    if (!image) {
        std::fprintf(stderr, "dotduel-make-icon: cannot draw %s: %s\n", file.c_str(), IMG_GetError());
        return none;
    }
    Texture texture(SDL_CreateTextureFromSurface(renderer, image.get()), SDL_DestroyTexture);
    if (!texture) std::fprintf(stderr, "dotduel-make-icon: %s: %s\n", file.c_str(), SDL_GetError());
    return texture;
}

bool drawCentred(SDL_Renderer* renderer, SDL_Texture* texture, Point at, float width, float height,
                 double degrees) {
    const SDL_FRect box{at.x - width / 2, at.y - height / 2, width, height};
    return SDL_RenderCopyExF(renderer, texture, nullptr, &box, degrees, nullptr, SDL_FLIP_NONE) == 0;
}

struct Art {
    fs::path button, dot, line;
};

bool drawIcon(SDL_Renderer* renderer, const Art& art, int side) {
    const int largeDot = scaled(kLargeDot, side), lineThickness = scaled(kLineThickness, side);
    const float k = static_cast<float>(side) / kSide;
    const Texture button = loadArt(renderer, art.button, side, side);
    const Texture dot = loadArt(renderer, art.dot, largeDot, largeDot);
    // A line is a band: drawn at its thickness, then stretched along its length.
    const Texture line = loadArt(renderer, art.line, 0, lineThickness);
    if (!button || !dot || !line) return false;
    bool ok = drawCentred(renderer, button.get(), {side / 2.0f, side / 2.0f}, side, side, 0);
    // Segments first, so each dot covers the ends of the lines that meet it.
    for (std::size_t i = 1; i < kStroke.size(); ++i) {
        const Point a{kStroke[i - 1].x * k, kStroke[i - 1].y * k}, b{kStroke[i].x * k, kStroke[i].y * k};
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        const double degrees = std::atan2(b.y - a.y, b.x - a.x) * 180.0 / std::numbers::pi;
        ok = ok && drawCentred(renderer, line.get(), {(a.x + b.x) / 2, (a.y + b.y) / 2}, length,
                               lineThickness, degrees);
    }
    for (const Point& p : kStroke)
        ok = ok && drawCentred(renderer, dot.get(), {p.x * k, p.y * k}, largeDot, largeDot, 0);
    if (!ok) std::fprintf(stderr, "dotduel-make-icon: cannot draw: %s\n", SDL_GetError());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const int side = argc == 6 ? std::atoi(argv[5]) : kSide;
    if ((argc != 5 && argc != 6) || side < 16 || side > 4096) {
        std::fprintf(stderr, "usage: dotduel-make-icon BUTTON.svg DOT.svg LINE.svg OUT.png [SIDE]\n");
        return 2;
    }
    Surface canvas(SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32),
                   SDL_FreeSurface);
    if (!canvas) {
        std::fprintf(stderr, "dotduel-make-icon: %s\n", SDL_GetError());
        return 1;
    }
    bool ok = false;
    {
        Renderer renderer(SDL_CreateSoftwareRenderer(canvas.get()), SDL_DestroyRenderer);
        if (renderer) {
            SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 0);
            SDL_RenderClear(renderer.get());
            ok = drawIcon(renderer.get(), {argv[1], argv[2], argv[3]}, side);
        } else {
            std::fprintf(stderr, "dotduel-make-icon: %s\n", SDL_GetError());
        }
    }
    if (ok && IMG_SavePNG(canvas.get(), argv[4]) != 0) {
        std::fprintf(stderr, "dotduel-make-icon: cannot write %s: %s\n", argv[4], IMG_GetError());
        ok = false;
    }
    SDL_Quit();
    return ok ? 0 : 1;
}
