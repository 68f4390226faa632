#pragma once

#include <cstdint>

namespace dd {

// Generational handle to a scene object: stays safe to hold after the object is destroyed.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 is never a live generation
    bool valid() const { return generation != 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

}  // namespace dd
