// Process start to the first frame of the loading screen, headless: each iteration starts the game
// binary on a fresh save with --headless --frames 1 --screenshot into a pipe, and the clock stops when
// the picture's first bytes arrive, that is once the first frame has been drawn (the PNG's first
// block follows it within a fraction of a millisecond). Counters: p50_ms and p99_ms of single runs.
// The picture is checked to be the loading screen, not a black frame.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "child_run.h"

namespace {

namespace fs = std::filesystem;

// Starts the game with its screenshot going into the pipe `picture`; -1 when it cannot be started.
pid_t startGame(const fs::path& folder, const fs::path& picture) {
    return dd::bench::spawn(
        {(fs::path(DOTDUEL_BINARY_DIR) / "dotduel").string(), "--headless", "--seed", "1", "--frames", "1",
         "--data-dir", (folder / "data").string(), "--assets",
         (fs::path(DOTDUEL_SOURCE_DIR) / "assets").string(), "--screenshot", picture.string()},
        -1, true);
}

struct Run {
    double toFirstFrame = 0;  // seconds
    std::string png;
};

// One start of the game: the time until its first frame comes out of the pipe, and the whole picture;
// nullopt when it did not run through.
std::optional<Run> timeOneStart(const fs::path& folder) {
    const fs::path picture = folder / "first.png";
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = startGame(folder, picture);
    if (pid < 0) return std::nullopt;
    const int in = open(picture.c_str(), O_RDONLY | O_NONBLOCK);
    Run run;
    pollfd ready{in, POLLIN, 0};
    const bool arrived = in >= 0 && poll(&ready, 1, 10000) == 1 && (ready.revents & POLLIN);
    run.toFirstFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (arrived) {
        fcntl(in, F_SETFL, 0);  // the rest of the picture, blocking until the game closes it
        char buffer[65536];
        for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0;)
            run.png.append(buffer, static_cast<std::size_t>(n));
    }
    if (in >= 0) close(in);
    int status = 0;
    const bool exited = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!arrived || !exited) return std::nullopt;
    return run;
}

// The loading screen has a sky, hills, a bar and texts: many colours; a black frame has one.
bool showsAScene(const std::string& png) {
    SDL_Surface* raw = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    if (!raw) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) return false;
    std::set<Uint32> colours;
    for (int y = 0; y < rgba->h; y += 16)
        for (int x = 0; x < rgba->w; x += 16) {
            Uint32 px = 0;
            std::memcpy(&px, static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4, 4);
            colours.insert(px);
        }
    SDL_FreeSurface(rgba);
    return colours.size() > 20;
}

void BM_StartToFirstLoadingFrame(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "dd-startup-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    const fs::path folder = pattern;
    if (mkfifo((folder / "first.png").c_str(), 0600) != 0) {
        state.SkipWithError("cannot make the pipe");
        return;
    }
    std::vector<double> samples;
    std::string lastPicture;
    for (auto _ : state) {
        fs::remove_all(folder / "data");  // a new player's first start
        const auto run = timeOneStart(folder);
        if (!run) {
            state.SkipWithError("the game did not run through");
            break;
        }
        state.SetIterationTime(run->toFirstFrame);
        samples.push_back(run->toFirstFrame);
        lastPicture = run->png;
    }
    if (!samples.empty()) {
        if (!showsAScene(lastPicture)) state.SkipWithError("the first frame is not the loading screen");
        state.counters["p50_ms"] = dd::bench::percentile(samples, 0.5) * 1e3;
        state.counters["p99_ms"] = dd::bench::percentile(samples, 0.99) * 1e3;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_StartToFirstLoadingFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
