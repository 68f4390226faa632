/*
 * Paints a map onto an in-memory SDL surface and writes it out as a PNG. Shapes pass through one
 * distance-based line routine, digits are stamped from a small bitmap font, and both end in a
 * single clipped pixel blend. Later shapes cover earlier ones, so the drawing order matters: grid,
 * segments, black dots, then blue dots over the segment ends.
 */
#include "map_preview.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "levels/map_validator.h"

namespace dd::tools {

namespace {

constexpr int kCell = 64;
constexpr int kMargin = 40;
constexpr int kSide = kBoardSize * kCell + 2 * kMargin;

struct Colour {
    Uint8 r, g, b;
};

constexpr Colour kPaper{250, 248, 242};
constexpr Colour kGrid{222, 218, 208};
constexpr Colour kSegment{150, 150, 150};
constexpr Colour kBlue{38, 110, 220};
constexpr Colour kBlack{30, 30, 30};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kLabel{120, 40, 40};

// 3 x 5 digit glyphs, one row per entry, high bit on the left.
constexpr std::array<std::array<Uint8, 5>, 10> kDigits{{
    {7, 5, 5, 5, 7},
    {2, 6, 2, 2, 7},
    {7, 1, 7, 4, 7},
    {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7},
    {7, 1, 1, 1, 1},
    {7, 5, 7, 5, 7},
    {7, 5, 7, 1, 7},
}};

class Canvas {
public:
    explicit Canvas(SDL_Surface* s) : s_(s) {}

    // Mixes c into the pixel by alpha, the share of it that is covered. Pixels off the surface are
    // dropped and alpha is capped at 1, so callers may pass loose bounds and unclamped coverage.
    void blend(int x, int y, Colour c, double alpha) {
        if (x < 0 || y < 0 || x >= s_->w || y >= s_->h || alpha <= 0.0) return;
        alpha = std::min(alpha, 1.0);
        // Rows lie pitch bytes apart, which can be more than w * 4. The fixed offsets 0 to 3 need
        // the RGBA32 format, which stores r, g, b, a in that byte order on any machine.
        auto* p = static_cast<Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
        p[0] = static_cast<Uint8>(std::lround(p[0] + (c.r - p[0]) * alpha));
        p[1] = static_cast<Uint8>(std::lround(p[1] + (c.g - p[1]) * alpha));
        p[2] = static_cast<Uint8>(std::lround(p[2] + (c.b - p[2]) * alpha));
        p[3] = 255;
    }

    void fill(Colour c) {
        for (int y = 0; y < s_->h; ++y)
            for (int x = 0; x < s_->w; ++x) blend(x, y, c, 1.0);
    }

    // Thick line with round caps and a one-pixel soft edge.
    void line(double x0, double y0, double x1, double y1, double width, Colour c) {
        const double half = width / 2;
        // The box reaches one pixel beyond the half width so that the soft edge is not cut off.
        const int left = static_cast<int>(std::floor(std::min(x0, x1) - half - 1));
        const int right = static_cast<int>(std::ceil(std::max(x0, x1) + half + 1));
        const int top = static_cast<int>(std::floor(std::min(y0, y1) - half - 1));
        const int bottom = static_cast<int>(std::ceil(std::max(y0, y1) + half + 1));
        const double dx = x1 - x0, dy = y1 - y0;
        const double length2 = dx * dx + dy * dy;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                const double px = x + 0.5 - x0, py = y + 0.5 - y0;
                // t is the nearest point on the line, from 0 at the start to 1 at the end.
                // Clamping it produces the round caps, and the zero-length case avoids a division
                // by zero.
                const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
                const double d = std::hypot(px - t * dx, py - t * dy);
                // Coverage falls from 1 to 0 across the rim: at width 7, half is 3.5, so a
                // distance of 3 gives 1, 3.5 gives 0.5 and 4 gives 0.
                blend(x, y, c, half + 0.5 - d);
            }
    }

    // A line without length is all cap, which makes it a circle.
    void disc(double cx, double cy, double radius, Colour c) { line(cx, cy, cx, cy, 2 * radius, c); }

    // Digits centred on (cx, cy), each glyph pixel a square of `scale` pixels.
    void number(int value, double cx, double cy, int scale, Colour c) {
        const std::string text = std::to_string(value);
        // Each digit takes 3 columns plus a gap, and the last gap is removed: two digits at scale
        // 3 take 2 * 12 - 3 = 21 pixels.
        const int width = static_cast<int>(text.size()) * 4 * scale - scale;
        const int x0 = static_cast<int>(std::lround(cx - width / 2.0));
        const int y0 = static_cast<int>(std::lround(cy - 2.5 * scale));
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') continue;
            const auto& glyph = kDigits[text[i] - '0'];
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (glyph[row] >> (2 - col) & 1)
                        for (int yy = 0; yy < scale; ++yy)
                            for (int xx = 0; xx < scale; ++xx)
                                blend(x0 + static_cast<int>(i) * 4 * scale + col * scale + xx,
                                      y0 + row * scale + yy, c, 1.0);
        }
    }

private:
    SDL_Surface* s_;
};

// Board columns count from 1, so x = 1 gives 40 + 0 + 32 = 72.
double centreX(int x) {
    return kMargin + (x - 1) * kCell + kCell / 2.0;
}
// Board rows count upwards while image rows count downwards, so y = kBoardSize lands in the top
// row at 72.
double centreY(int y) {
    return kMargin + (kBoardSize - y) * kCell + kCell / 2.0;
}

}  // namespace

std::string renderMapPreview(const MapData& map, const std::string& pngPath) {
    // The deleter frees the surface on each way out, including the error returns.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    if (!surface) return std::string("cannot create surface: ") + SDL_GetError();
    if (SDL_MUSTLOCK(surface.get())) SDL_LockSurface(surface.get());
    Canvas canvas(surface.get());
    canvas.fill(kPaper);

    for (int i = 0; i <= kBoardSize; ++i) {
        const double p = kMargin + i * kCell;
        canvas.line(kMargin, p, kSide - kMargin, p, 1.5, kGrid);
        canvas.line(p, kMargin, p, kSide - kMargin, 1.5, kGrid);
    }
    // The catalogue number in the corner, so a folder of previews reads at a glance.
    canvas.number(map.mapId, kMargin / 2.0 + 4, kMargin / 2.0, 3, kLabel);

    const int blueCount = static_cast<int>(map.listBlueDot.size());
    for (const auto& s : map.listStraightSegment) {
        // Segment ends are 1-based positions in listBlueDot. A segment pointing outside the list
        // is left out, so a faulty map can still be previewed.
        if (s.a < 1 || s.b < 1 || s.a > blueCount || s.b > blueCount) continue;
        const auto& a = map.listBlueDot[s.a - 1];
        const auto& b = map.listBlueDot[s.b - 1];
        canvas.line(centreX(a.x), centreY(a.y), centreX(b.x), centreY(b.y), 7, kSegment);
    }
    for (const auto& d : map.listBlackDot) {
        canvas.disc(centreX(d.x), centreY(d.y), 9, kBlack);
        canvas.number(d.id, centreX(d.x) + 17, centreY(d.y) - 15, 2, kBlack);
    }
    for (const auto& d : map.listBlueDot) {
        // The white disc is 2 pixels larger in radius, leaving a ring that sets the dot off from
        // the segments.
        canvas.disc(centreX(d.x), centreY(d.y), 21, kWhite);
        canvas.disc(centreX(d.x), centreY(d.y), 19, kBlue);
        canvas.number(d.id, centreX(d.x), centreY(d.y), 3, kWhite);
    }
    if (SDL_MUSTLOCK(surface.get())) SDL_UnlockSurface(surface.get());
    if (IMG_SavePNG(surface.get(), pngPath.c_str()) != 0)
        return std::string("cannot write PNG: ") + IMG_GetError();
    return {};
}

}  // namespace dd::tools
