// Cost of the save store's durable writes: one int with its own commit, and one player action's
// 16 writes under a single commit. Each iteration is timed alone so the tail shows: the counters
// p50_us and p99_us are the median and 99th percentile of single iterations.
// The store lives under $DOTDUEL_BENCH_DIR when set, else the system temp folder; it must be a
// real disk for the fsync to count.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;

class BenchDir {
public:
    BenchDir() {
        const char* base = std::getenv("DOTDUEL_BENCH_DIR");
        std::string pattern =
            ((base != nullptr ? fs::path(base) : fs::temp_directory_path()) / "dd-kv-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    fs::path file() const { return path_ / "save.db"; }
    bool ok() const { return !path_.empty(); }

private:
    fs::path path_;
};

double percentile(std::vector<double>& samples, double p) {
    const auto index = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(index), samples.end());
    return samples[index];
}

template <typename Write>
void timeEach(benchmark::State& state, Write write) {
    BenchDir dir;
    if (!dir.ok()) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    auto store = dd::KeyValueStore::open(dir.file());
    std::vector<double> samples;
    int n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        write(*store, ++n);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        samples.push_back(took.count());
    }
    if (samples.empty()) return;
    state.counters["p50_us"] = percentile(samples, 0.50) * 1e6;
    state.counters["p99_us"] = percentile(samples, 0.99) * 1e6;
}

void BM_FlushedIntWrite(benchmark::State& state) {
    timeEach(state, [](dd::KeyValueStore& store, int n) {
        store.setInt("Gold", n);
        store.flush();
    });
}
BENCHMARK(BM_FlushedIntWrite)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_BatchOf16Writes(benchmark::State& state) {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (int i = 0; i < 16; ++i) out.push_back("Key" + std::to_string(i));
        return out;
    }();
    timeEach(state, [](dd::KeyValueStore& store, int n) {
        auto batch = store.batch();
        for (const auto& key : keys) {
            store.setInt(key, n);
            store.flush();  // deferred to the end of the batch, as the game's own flushes are
        }
    });
}
BENCHMARK(BM_BatchOf16Writes)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
