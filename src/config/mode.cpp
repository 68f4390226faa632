#include "config/mode.h"

#include <numeric>
#include <utility>

#include "platform/core/world.h"

namespace dd {

void Mode::awake() {
    if (!claimInstance(instance, this)) gameObject().destroy();
}

void Mode::onEnable() {
    if (instance != this || built_) return;
    built_ = true;
    buildPool();
}

void Mode::onDestroy() {
    releaseInstance(instance, this);
}

void Mode::buildPool() {
    randomNumber.resize(poolSize);
    std::iota(randomNumber.begin(), randomNumber.end(), 0);
    // The partner is drawn over the whole pool, not 0..p, and positions 1 and 0 never move first:
    // the draws of a seeded run depend on this exact order.
    Random& random = world().random();
    for (int p = poolSize - 1; p >= 2; --p) {
        const int q = random.range(0, poolSize);
        std::swap(randomNumber[p], randomNumber[q]);
    }
}

}  // namespace dd
