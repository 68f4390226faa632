#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "platform/core/json.h"

namespace dd::json_fields {

// The map formats store 32-bit integers; floats, booleans and out-of-range numbers are faults.
inline std::optional<int> asInt32(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(v);
    }
    return std::nullopt;
}

}  // namespace dd::json_fields
