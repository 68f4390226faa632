#pragma once

#include <string>

#include "levels/map_data.h"

namespace dd::tools {

// Draws a designer's preview of a map (grid, grey segments, numbered blue and black dots) and
// saves it as PNG. Returns an error text, empty on success.
std::string renderMapPreview(const MapData& map, const std::string& pngPath);

}  // namespace dd::tools
