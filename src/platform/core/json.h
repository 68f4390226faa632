#pragma once

#include <nlohmann/json.hpp>

namespace dd {

// Keeps member order, as the level files and the analytics record expect.
using Json = nlohmann::ordered_json;

}  // namespace dd
