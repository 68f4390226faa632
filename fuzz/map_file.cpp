// A map file as the game reads it before a match: parsed, then checked by the level rules the match
// controller applies, and drawn as its grid picture.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "levels/map_data.h"
#include "levels/map_validator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = dd::fuzz::text(data, size);
    const auto map = dd::parseMapFile(text, "Data/MapText/Fuzz");
    if (!map) return 0;
    dd::fuzz::require(map->dotCount() >= 0, "a parsed map counts its dots");
    dd::validateMapFile(text, *map);
    // The picture has a row of 11 cells and a '-' for each of the 11 rows, whatever the dots say.
    dd::fuzz::require(dd::buildMapText(*map).size() == (dd::kBoardSize + 1) * dd::kBoardSize,
                      "the grid picture has 11 rows of 11 cells");
    return 0;
}
