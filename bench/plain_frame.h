// The yardstick for our renderer: what a minimal SDL2 program does to put the same picture on the
// screen. It takes the pictures our renderer drew last frame, makes plain textures of them the usual
// way (SDL_CreateTextureFromSurface from RGBA pixels, smooth scaling for sprites) and draws each one
// where ours did with SDL_RenderCopyEx, turned and mirrored the same, tinted the same; plain fills and
// polygons likewise. No scene, no layout, no caches: only the drawing.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/core/math.h"
#include "platform/resources/sprite.h"
#include "platform/sdl/draw_list.h"

namespace dd::bench {

class PlainFrame {
public:
    // Copies what was drawn into `frame` on `sdl` (what a covering picture hid is left out, as a
    // program drawing only what shows would).
    PlainFrame(SDL_Renderer* sdl, const DrawList& frame) : sdl_(sdl), vertices_(frame.vertices()) {
        for (const DrawItem& item : frame.items()) {
            if (item.hidden) continue;
            DrawItem mine = item;
            if (item.texture) mine.texture = plainTexture(item.texture, item.smooth);
            items_.push_back(mine);
        }
    }
    ~PlainFrame() {
        for (auto& [_, texture] : textures_) SDL_DestroyTexture(texture);
    }
    PlainFrame(const PlainFrame&) = delete;
    PlainFrame& operator=(const PlainFrame&) = delete;

    std::size_t size() const { return items_.size(); }

    void draw(SDL_Color background) {
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl_, background.r, background.g, background.b, 255);
        SDL_RenderClear(sdl_);
        for (const DrawItem& item : items_) {
            switch (item.kind) {
                case DrawItem::Kind::Copy:
                    SDL_SetTextureColorMod(item.texture, item.color.r, item.color.g, item.color.b);
                    SDL_SetTextureAlphaMod(item.texture, item.color.a);
                    SDL_RenderCopyExF(sdl_, item.texture, &item.src, &item.dst, item.angle, nullptr,
                                      item.flip);
                    break;
                case DrawItem::Kind::Fill:
                    SDL_SetRenderDrawColor(sdl_, item.color.r, item.color.g, item.color.b, item.color.a);
                    SDL_RenderFillRectF(sdl_, &item.dst);
                    break;
                case DrawItem::Kind::Triangles:
                    fan_.clear();
                    for (int i = 1; i + 1 < item.vertexCount; ++i) fan_.insert(fan_.end(), {0, i, i + 1});
                    SDL_RenderGeometry(sdl_, item.texture,
                                       &vertices_[static_cast<std::size_t>(item.firstVertex)],
                                       item.vertexCount, fan_.data(), static_cast<int>(fan_.size()));
                    break;
            }
        }
    }

private:
    // The texture's pixels read back through a render target, then made into a texture as a program
    // that loaded them from a file would.
    SDL_Texture* plainTexture(SDL_Texture* ours, bool smooth) {
        if (const auto it = textures_.find(ours); it != textures_.end()) return it->second;
        int w = 0, h = 0;
        SDL_QueryTexture(ours, nullptr, nullptr, &w, &h);
        SDL_Texture* target =
            SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
        SDL_SetRenderTarget(sdl_, target);
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
        SDL_RenderClear(sdl_);
        SDL_SetTextureBlendMode(ours, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(ours, 255, 255, 255);
        SDL_SetTextureAlphaMod(ours, 255);
        SDL_RenderCopy(sdl_, ours, nullptr, nullptr);
        SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels->pixels, pixels->pitch);
        SDL_SetRenderTarget(sdl_, previous);
        SDL_DestroyTexture(target);
        SDL_Texture* plain = SDL_CreateTextureFromSurface(sdl_, pixels);
        SDL_FreeSurface(pixels);
        if (smooth) SDL_SetTextureScaleMode(plain, SDL_ScaleModeLinear);
        textures_[ours] = plain;
        return plain;
    }

    SDL_Renderer* sdl_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<DrawItem> items_;
    std::map<SDL_Texture*, SDL_Texture*> textures_;
    std::vector<int> fan_;
};

inline SDL_Color opaqueColor(Color c) {
    const auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), 255};
}

// Pixels of two pictures of one size that differ by more than `tolerance` in a channel: the check
// that the yardstick drew the same picture.
inline int differingPixels(const Sprite& a, const Sprite& b, int tolerance = 8) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > tolerance) {
                ++n;
                break;
            }
    return n;
}

inline double median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

// Runs `ours` and `plain` in turn every iteration, so that a machine busy with other work slows both
// alike. The benchmark's time is ours; plain_ms is the yardstick's median and ratio our median over it.
template <typename Ours, typename Plain>
void timeAgainstPlain(benchmark::State& state, Ours ours, Plain plain) {
    std::vector<double> mine, theirs;
    const auto time = [](auto&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        mine.push_back(time(ours));
        theirs.push_back(time(plain));
        state.SetIterationTime(mine.back());
    }
    state.counters["plain_ms"] = median(theirs) * 1e3;
    state.counters["ratio"] = median(mine) / std::max(median(theirs), 1e-12);
}

}  // namespace dd::bench
