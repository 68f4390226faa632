#pragma once

#include <cstdint>
#include <random>

namespace dd {

// The one source of randomness in the game: a seed replays a whole run.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}

    void seed(std::uint64_t s) { engine_.seed(s); }
    // Uniform integer in [a, b); returns a when the range is empty.
    int range(int a, int b);
    // Uniform float in [a, b].
    float range(float a, float b);
    // Uniform float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 engine_;
};

}  // namespace dd
