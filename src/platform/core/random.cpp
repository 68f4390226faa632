#include "platform/core/random.h"

namespace dd {

int Random::range(int a, int b) {
    if (b <= a) return a;
    // Our own reduction instead of std::uniform_int_distribution, whose output differs between
    // standard libraries and would break replays across platforms.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do r = engine_();
    while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(r % span));
}

float Random::range(float a, float b) {
    const double unit = static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740991.0);
    return static_cast<float>(a + (b - a) * unit);
}

}  // namespace dd
