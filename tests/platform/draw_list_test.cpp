#include "platform/sdl/draw_list.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "support/sdl_allocation_watch.h"

namespace dd {
namespace {

constexpr int kW = 120, kH = 100;
// Ramps rise and fall over this many texels at the steepest.
constexpr int kSteepest = 24;
// Sampling moved by up to half a texel changes a value, at a ramp's turn, by up to half a texel's step.
constexpr int kPeak = 255 / kSteepest / 2 + 1;

// A software renderer drawing into a picture in memory.
struct Target {
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = pixels ? SDL_CreateSoftwareRenderer(pixels) : nullptr;
    ~Target() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (pixels) SDL_FreeSurface(pixels);
    }
    void clear() {
        SDL_SetRenderDrawColor(sdl, 20, 40, 60, 255);
        SDL_RenderClear(sdl);
    }
    std::vector<Uint32> read() {
        SDL_RenderFlush(sdl);
        const auto* p = static_cast<const Uint32*>(pixels->pixels);
        std::vector<Uint32> out;
        for (int y = 0; y < kH; ++y)
            out.insert(out.end(), p + y * pixels->pitch / 4, p + y * pixels->pitch / 4 + kW);
        return out;
    }
};

// Steep ramps up and down on both axes: a picture moved by a pixel or squeezed shows at once; `mirrored`
// left to right.
SDL_Texture* ramps(SDL_Renderer* sdl, int w, int h, bool mirrored = false) {
    SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    std::vector<Uint32> texels;
    const auto wave = [](int i, int period) {
        const int phase = i % (2 * period);
        return static_cast<Uint32>((phase < period ? phase : 2 * period - phase) * 255 / period);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            texels.push_back(0xff000000u | wave(mirrored ? w - 1 - x : x, 32) << 16 |
                             wave(y, kSteepest) << 8 | wave((mirrored ? w - 1 - x : x) + y, 40));
    SDL_UpdateTexture(t, nullptr, texels.data(), w * 4);
    return t;
}

int channelGap(Uint32 a, Uint32 b, int shift) {
    return std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff));
}

// Whether `got` differs from `want` no more than moving the sampling by under a pixel can: every pixel
// lies, channel by channel, within what `want` has within one pixel of it, give or take kPeak.
::testing::AssertionResult withinAPixel(const std::vector<Uint32>& got, const std::vector<Uint32>& want) {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int shift : {0, 8, 16}) {
                const int v = static_cast<int>((got[y * kW + x] >> shift) & 0xff);
                int lo = 255, hi = 0;
                for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, kH - 1); ++ny)
                    for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, kW - 1); ++nx) {
                        const int n = static_cast<int>((want[ny * kW + nx] >> shift) & 0xff);
                        lo = std::min(lo, n);
                        hi = std::max(hi, n);
                    }
                if (v < lo - kPeak || v > hi + kPeak)
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") channel " << shift << " is " << v
                           << ", around it " << lo << ".." << hi << " (gap "
                           << channelGap(got[y * kW + x], want[y * kW + x], shift) << ")";
            }
    return ::testing::AssertionSuccess();
}

struct ScaledCopy {
    const char* name;
    SDL_FRect dst;
    bool smooth;
    Uint8 alpha;
};

// A scaled picture reaching past the target's edges is drawn as SDL would draw it whole and cut, but
// without SDL scaling the whole picture into a temporary surface first.
TEST(DrawListCopies, ScaledPastTheEdgesLooksTheSameAndScalesOnlyWhatShows) {
    Target target;
    ASSERT_TRUE(target.sdl) << SDL_GetError();
    SDL_Texture* texture = ramps(target.sdl, 100, 80);
    ASSERT_TRUE(texture) << SDL_GetError();
    const ScaledCopy cases[] = {
        {"enlarged past every edge, smoothed", {-15.5f, -12.2f, 130, 104}, true, 255},
        {"enlarged past every edge, sharp", {-15.5f, -12.2f, 130, 104}, false, 255},
        {"past the left and top", {-40.3f, -30.7f, 130, 104}, true, 255},
        {"past the right and bottom", {30.6f, 20.1f, 130, 104}, true, 255},
        {"shrunk past the right", {70, 10, 80, 64}, true, 255},
        {"a sliver on the left", {-128.5f, 0, 130, 104}, false, 255},
        {"faded and sharp", {-15.5f, -12.2f, 130, 104}, false, 160},
        {"faded and smoothed", {-15.5f, -12.2f, 130, 104}, true, 160},
        {"inside", {10.4f, 5.2f, 65, 52}, true, 255},
    };
    test::AllocationWatch watch;
    for (const ScaledCopy& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_SetTextureScaleMode(texture, c.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(texture, c.alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(texture, c.alpha);
        target.clear();
        const SDL_Rect whole{0, 0, 100, 80};
        SDL_RenderCopyF(target.sdl, texture, &whole, &c.dst);
        const std::vector<Uint32> want = target.read();

        DrawList list;
        DrawItem item;
        item.texture = texture;
        item.src = whole;
        item.dst = c.dst;
        item.color = {255, 255, 255, c.alpha};
        item.opaque = true;
        item.smooth = c.smooth;
        list.add(item);
        target.clear();
        const std::size_t largest = watch.largestDuring([&] {
            list.run(target.sdl);
            SDL_RenderFlush(target.sdl);
        });
        EXPECT_TRUE(withinAPixel(target.read(), want));
        // A faded smoothed copy is scaled through a surface of what shows; none is the whole picture's.
        EXPECT_LT(largest, static_cast<std::size_t>(c.dst.w) * static_cast<std::size_t>(c.dst.h) * 4);
        if (c.alpha == 255) {
            EXPECT_LT(largest, std::size_t{kW} * kH);
        }
    }
    SDL_DestroyTexture(texture);
}

// The few columns of a mirrored picture that show at an edge are drawn from the upright texture, the
// same pixels as from a mirrored copy; more are left to a mirrored copy.
TEST(DrawListCopies, AFewMirroredColumnsAtAnEdgeAreTheMirroredPicturesOwn) {
    Target target;
    ASSERT_TRUE(target.sdl) << SDL_GetError();
    SDL_Texture* upright = ramps(target.sdl, 100, 80);
    SDL_Texture* mirrored = ramps(target.sdl, 100, 80, true);
    ASSERT_TRUE(upright && mirrored) << SDL_GetError();
    struct Case {
        const char* name;
        SDL_FRect dst;
        bool byColumns;
    };
    const Case cases[] = {
        {"three at the right", {kW - 3, 10.5f, 100, 80}, true},
        {"three at the left", {-97, -20, 100, 80}, true},
        {"half of it", {kW - 50, 10, 100, 80}, false},
        {"three, but scaled", {kW - 3, 10, 130, 104}, false},
    };
    test::AllocationWatch watch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawItem item;
        item.texture = upright;
        item.src = {0, 0, 100, 80};
        item.dst = c.dst;
        item.flip = SDL_FLIP_HORIZONTAL;
        item.opaque = true;
        EXPECT_EQ(item.mirroredByColumns(kW), c.byColumns);
        if (!c.byColumns) continue;
        target.clear();
        SDL_SetTextureBlendMode(mirrored, SDL_BLENDMODE_NONE);
        SDL_RenderCopyF(target.sdl, mirrored, &item.src, &c.dst);
        const std::vector<Uint32> want = target.read();

        DrawList list;
        list.add(item);
        target.clear();
        const std::size_t largest = watch.largestDuring([&] {
            list.run(target.sdl);
            SDL_RenderFlush(target.sdl);
        });
        EXPECT_EQ(target.read(), want);
        EXPECT_LT(largest, std::size_t{kW} * kH);
    }
    SDL_DestroyTexture(upright);
    SDL_DestroyTexture(mirrored);
}

}  // namespace
}  // namespace dd
