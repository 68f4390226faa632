// What the settled menu costs a frame, part by part, drawn by the software renderer at 540 x 960 and
// 1080 x 1920. Between two frames each picture that changed is one moving part (the hero's idle
// animation moves nine, the pointer beside Play one); its area (where it was and where it is) is
// redrawn alone, clipped, as a partial redraw draws it. Counters, in microseconds of one redraw:
//   part<i>_us and part<i>_kpx   each moving part, largest area first, with its area in thousands of
//                                pixels;
//   dot_us                       two by two pixels amid the largest part;
//   the timed loop               the areas the renderer redraws for that change, areas_kpx their
//                                pixels and union_kpx the pixels the parts themselves cover;
//   full_us                      the whole frame drawn; logic_us a frame's logic alone, no drawing;
//   step_us                      a whole frame as a window makes it (logic, list, changed areas).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "offscreen_game.h"
#include "plain_frame.h"
#include "platform/sdl/draw_list.h"

namespace dd {
namespace {

// The median time of `f` over 31 runs, in microseconds.
template <typename F>
double medianMicros(F f) {
    std::vector<double> runs;
    for (int i = 0; i < 31; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        runs.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    return bench::median(std::move(runs));
}

SDL_Rect joined(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    SDL_UnionRect(&a, &b, &r);
    return r;
}

void idleMenuParts(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    bench::OffscreenGame game(width, height);
    headless::TestWorld& tw = game.tw;
    World& w = game.world();
    OffscreenTarget* target = game.target.get();

    tw.step();
    const DrawList before = target->renderer().lastFrame();
    tw.step();
    DrawList now = target->renderer().lastFrame();
    const auto changed = now.changedItems(before);
    const auto areas = now.changedAreas(before, width, height);
    if (!changed || !areas) {
        state.SkipWithError("the menu's pictures changed in number between two frames");
        return;
    }
    SDL_Renderer* sdl = target->sdlRenderer();
    const auto redraw = [&](const SDL_Rect* clip) {
        SDL_RenderSetClipRect(sdl, clip);
        now.run(sdl);
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_RenderFlush(sdl);
    };
    std::vector<SDL_Rect> parts;
    for (const std::size_t i : *changed)
        parts.push_back(joined(DrawList::touchedArea(now.items()[i], width, height),
                               DrawList::touchedArea(before.items()[i], width, height)));
    std::sort(parts.begin(), parts.end(),
              [](const SDL_Rect& a, const SDL_Rect& b) { return a.w * a.h > b.w * b.h; });
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const std::string name = "part" + std::to_string(p);
        state.counters[name + "_us"] = medianMicros([&] { redraw(&parts[p]); });
        state.counters[name + "_kpx"] = parts[p].w * parts[p].h / 1000.0;
    }
    if (!parts.empty()) {
        // Two by two pixels amid the largest part: what an area costs whatever its size.
        const SDL_Rect dot{parts[0].x + parts[0].w / 2, parts[0].y + parts[0].h / 2, 2, 2};
        state.counters["dot_us"] = medianMicros([&] { redraw(&dot); });
    }
    state.counters["full_us"] = medianMicros([&] { redraw(nullptr); });
    w.setRenderer(nullptr);
    state.counters["logic_us"] = medianMicros([&] { tw.step(); });
    w.setRenderer(target);
    // A whole frame as a window makes it: logic, the list built and compared, the changed areas drawn.
    target->renderer().setSkipUnchanged(true);
    tw.step();
    state.counters["step_us"] = medianMicros([&] { tw.step(); });

    // How much of what is redrawn the parts cover: the areas' pixels against their exact union's.
    std::vector<bool> covered(static_cast<std::size_t>(width) * height);
    for (const SDL_Rect& r : parts)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) covered[static_cast<std::size_t>(y) * width + x] = true;
    state.counters["union_kpx"] =
        static_cast<double>(std::count(covered.begin(), covered.end(), true)) / 1000;
    double areaPixels = 0;
    for (const SDL_Rect& r : *areas) areaPixels += r.w * r.h;
    state.counters["areas_kpx"] = areaPixels / 1000;

    for (auto _ : state)
        for (const SDL_Rect& area : *areas) redraw(&area);
    state.counters["areas"] = static_cast<double>(areas->size());
}
BENCHMARK(idleMenuParts)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dd
