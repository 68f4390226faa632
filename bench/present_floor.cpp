// The floor under the game's idle CPU: a window that only clears and presents, paced to 60 frames a
// second as the game's loop paces itself, with the game's renderer choice. Run it under the same
// display as the game (xvfb-run, SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0);
// cpu_percent is the process's processor time over the wall-clock time, in percent of one core.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

namespace {

double processSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

void clearAndPresent(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const double frame = 1.0 / 60;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    const double cpuStart = processSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(renderer, 40, 90, 160, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - last) / freq;
            elapsed < frame)
            SDL_Delay(static_cast<Uint32>((frame - elapsed) * 1000.0));
        last = SDL_GetPerformanceCounter();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.counters["cpu_percent"] = (processSeconds() - cpuStart) / wall * 100;
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(clearAndPresent)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace
