// Process start to the first frame shown in a window, the game against a plain SDL2 program that
// shows the same loading screen (bench/programs/plain_loading_frame.cpp). Each start runs on a fresh
// save; the clock stops when the program's "shown" line arrives on its standard error, written right
// after its first present; the program is then closed. Run it under a display as large as the
// largest window (the game otherwise shrinks its window to fit):
//   SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy
//   xvfb-run -a -s "-screen 0 1200x2000x24" build/bench_window_startup
// DOTDUEL_GAME=path/to/dotduel times that build of the game instead of this one.
// Counters: medians of single starts (ours_p50_ms, plain_p50_ms, and floor_p50_ms for the plain
// program that only clears and presents), ours over plain (ratio), and ours_p99_ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "child_run.h"

namespace {

namespace fs = std::filesystem;

// Starts `args` with its standard error on a pipe; the pid and the pipe's reading end.
std::optional<std::pair<pid_t, int>> start(const std::vector<std::string>& args) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t pid = dd::bench::spawn(args, pipeEnds[1]);
    close(pipeEnds[1]);
    if (pid < 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    return std::pair{pid, pipeEnds[0]};
}

// Reads `from` until a line holding `marker` arrives; false when the pipe closes or 10 s pass first.
bool awaitLine(int from, const std::string& marker) {
    std::string seen;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (seen.find(marker) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
        pollfd ready{from, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) != 1) return false;
        char buffer[4096];
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// One start of `args`: seconds until `marker` arrives, then the program is closed; nullopt on failure.
std::optional<double> timeOneStart(const std::vector<std::string>& args, const std::string& marker) {
    const auto began = std::chrono::steady_clock::now();
    const auto child = start(args);
    if (!child) return std::nullopt;
    const bool shown = awaitLine(child->second, marker);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    kill(child->first, SIGTERM);
    close(child->second);
    int status = 0;
    waitpid(child->first, &status, 0);
    if (!shown) return std::nullopt;
    return seconds;
}

// Each iteration starts the game, the plain program and the bare one in turn, so load from elsewhere slows
// both alike; the iteration's time is the game's.
void BM_StartToFirstFrameShown(benchmark::State& state) {
    if (!getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const std::string width = std::to_string(state.range(0)), height = std::to_string(state.range(1));
    const fs::path data = fs::temp_directory_path() / ("dd-window-start-" + std::to_string(getpid()));
    const std::string assets = (fs::path(DOTDUEL_SOURCE_DIR) / "assets").string();
    // DOTDUEL_GAME times another build of the game (a before beside an after).
    const char* other = getenv("DOTDUEL_GAME");
    const std::vector<std::string> game{
        other ? std::string(other) : (fs::path(DOTDUEL_BINARY_DIR) / "dotduel").string(),
        "--window",
        width + "x" + height,
        "--seed",
        "1",
        "--data-dir",
        data.string(),
        "--assets",
        assets,
        "--set",
        "timePage=http://127.0.0.1:1/"};
    const std::vector<std::string> plain{(fs::path(DOTDUEL_BINARY_DIR) / "plain_loading_frame").string(),
                                         assets, width, height};
    std::vector<std::string> bare = plain;
    bare.push_back("--bare");
    std::vector<double> ours, theirs, floor;
    for (auto _ : state) {
        fs::remove_all(data);  // a new player's first start
        const auto a = timeOneStart(game, "the first frame is shown");
        const auto b = timeOneStart(plain, "shown");
        const auto c = timeOneStart(bare, "shown");
        if (!a || !b || !c) {
            state.SkipWithError(a ? "the plain program showed no frame" : "the game showed no frame");
            break;
        }
        state.SetIterationTime(*a);
        ours.push_back(*a);
        theirs.push_back(*b);
        floor.push_back(*c);
    }
    fs::remove_all(data);
    if (!ours.empty()) {
        state.counters["ours_p50_ms"] = dd::bench::percentile(ours, 0.5) * 1e3;
        state.counters["ours_p99_ms"] = dd::bench::percentile(ours, 0.99) * 1e3;
        state.counters["plain_p50_ms"] = dd::bench::percentile(theirs, 0.5) * 1e3;
        state.counters["floor_p50_ms"] = dd::bench::percentile(floor, 0.5) * 1e3;
        state.counters["ratio"] = dd::bench::percentile(ours, 0.5) / dd::bench::percentile(theirs, 0.5);
    }
}
BENCHMARK(BM_StartToFirstFrameShown)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace
