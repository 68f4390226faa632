#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// What the fuzz targets share: the input as text, a check that stops the run on a broken promise,
// and scratch files kept in memory so each input costs no disk write.
namespace dd::fuzz {

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A reader that returns without a sanitizer report can still break what its header promises; that
// is a fault as well, and libFuzzer keeps the input that shows it.
inline void require(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

// The save and written resources go to temporary folders; on a memory file system a commit per input
// stays cheap. A TMPDIR the caller chose wins.
inline void keepScratchInMemory() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) setenv("TMPDIR", "/dev/shm", 0);
}

}  // namespace dd::fuzz
