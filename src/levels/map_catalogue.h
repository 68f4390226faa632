#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dd {

// One entry of the level catalogue "Data/MapData".
struct CatalogueEntry {
    int id = 0;
    std::string nameId;  // map file "Data/MapText/" + nameId
    int bonus = 0;
};

// A head start past this many dots is more than any board holds; the bound keeps the strengths the
// head start adds to from overflowing.
inline constexpr int kMaxBonus = 1000;

// Parses the catalogue, keeping file order. Every entry needs an integer "ID" and a string "NameID";
// "Bonus" is an integer within -kMaxBonus..kMaxBonus and defaults to 0. Any fault is logged and gives
// nullopt.
std::optional<std::vector<CatalogueEntry>> parseMapCatalogue(const std::string& text);

// A map name may only name a file inside the map folder: letters, digits, '_', '-', and inner
// dots, never a separator or "..", so catalogue data cannot reach other files.
bool isSafeMapName(const std::string& name);

}  // namespace dd
