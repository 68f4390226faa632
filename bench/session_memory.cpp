// Peak resident memory of the game binary over a ten-level autoplay from a fresh save, headless at
// 540 x 960 with every frame drawn into memory (a screenshot at the end asks for the drawing).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_run.h"

namespace {

namespace fs = std::filesystem;

// The child's peak resident set in KiB, or -1 when it did not run to a clean end.
long peakOfRun(const std::vector<std::string>& args) {
    const pid_t pid = dd::bench::spawn(args, -1, true);
    if (pid < 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

void BM_TenLevelAutoplayPeakMemory(benchmark::State& state) {
    const fs::path data = fs::temp_directory_path() / ("dotduel-bench-memory-" + std::to_string(::getpid()));
    double peakMb = 0;
    for (auto _ : state) {
        fs::remove_all(data);
        const long kib =
            peakOfRun({(fs::path(DOTDUEL_BINARY_DIR) / "dotduel").string(), "--headless", "--autoplay", "10",
                       "--seed", "1", "--window", "540x960", "--data-dir", data.string(), "--set",
                       "timePage=http://127.0.0.1:1/", "--screenshot", (data / "last.png").string()});
        if (kib < 0) {
            state.SkipWithError("the autoplay did not end cleanly");
            break;
        }
        peakMb = static_cast<double>(kib) / 1024;
    }
    fs::remove_all(data);
    state.counters["peak_MB"] = peakMb;
}
BENCHMARK(BM_TenLevelAutoplayPeakMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
