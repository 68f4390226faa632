#pragma once

#include <vector>

#include "platform/core/component.h"

namespace dd {

// Owns the shuffled pool every weighted choice draws from (StaticVar::randomNumber).
class Mode : public Component {
public:
    static constexpr int poolSize = 50000;
    static inline Mode* instance = nullptr;

    // The pool: 0..49999 shuffled once when first enabled; never refilled, so values repeat.
    std::vector<int> randomNumber;

protected:
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    void buildPool();
    bool built_ = false;
};

}  // namespace dd
