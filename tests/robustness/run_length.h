#pragma once

#include <cstdlib>

namespace dd::test {

// A long run's length from the environment (a positive whole number), else the short default the
// test command runs.
inline long envCount(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return *end == '\0' && n > 0 ? n : fallback;
}

}  // namespace dd::test
