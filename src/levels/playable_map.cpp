/*
 * Loads one level's map and lets it through only when the game can play it. The catalogue entry is
 * looked up and checked first, then the file text is read and parsed, and the finished map is
 * checked last. The first step that fails ends the load with no map, and a std::exception thrown
 * on the way is logged with the same result.
 */
#include "levels/playable_map.h"

#include <exception>
#include <string>
#include <vector>

#include "levels/map_validator.h"
#include "platform/core/log.h"

namespace dd {

namespace {

void logFaults(int level, const CatalogueEntry& entry, const std::vector<std::string>& faults) {
    std::string line = "level index " + std::to_string(level) + " (catalogue ID " + std::to_string(entry.id) +
                       ", map \"" + entry.nameId + "\") cannot be played:";
    for (std::size_t i = 0; i < faults.size(); ++i) line += (i ? "; " : " ") + faults[i];
    log::error(line);
}

}  // namespace

std::optional<MapData> loadPlayableMap(int level_Int, int id_LevelMap, const TextLoader& loadText) {
    try {
        // Each step that fails logs its own line, so the player's fault is told once.
        const auto entry = findCatalogueEntry(id_LevelMap, loadText);
        if (!entry) return std::nullopt;
        if (const auto faults = validateCatalogueEntry(*entry, loadText); !faults.empty()) {
            logFaults(level_Int, *entry, faults);
            return std::nullopt;
        }
        const auto text = loadMapFileText(*entry, loadText);
        // Without text nothing is parsed, so the one check below covers both an unread file and an
        // unreadable map.
        auto map = text ? readLevelMap(level_Int, *entry, *text) : std::nullopt;
        if (!map) return std::nullopt;
        if (const auto faults = playBlockers(*map); !faults.empty()) {
            logFaults(level_Int, *entry, faults);
            return std::nullopt;
        }
        return map;
    } catch (const std::exception& e) {
        log::error("loading level " + std::to_string(level_Int) + " failed: " + e.what());
        return std::nullopt;
    }
}

}  // namespace dd
