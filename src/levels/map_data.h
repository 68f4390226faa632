#pragma once

#include "config/static_var.h"
#include "levels/map_catalogue.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dd {

// Highest catalogue ID; level indices past it replay this map.
inline constexpr int kLastMapId = StaticVar::LevelMax;

// Board size the converter scans; designed maps keep their dots inside it.
inline constexpr int kBoardSize = 11;

// Resource paths, without extension (the resource store picks .json or .txt).
inline constexpr const char* kMapCataloguePath = "Data/MapData";
inline constexpr const char* kMapTextFolder = "Data/MapText/";

struct BlueDot {
    int x = 0;
    int y = 0;
    int id = 0;

    bool operator==(const BlueDot&) const = default;
};

struct BlackDot {
    int x = 0;
    int y = 0;
    int id = 0;
    std::pair<int, int> Point{0, 0};  // the two blue dots whose segment carries this dot

    bool operator==(const BlackDot&) const = default;
};

// Unordered: a-b and b-a are the same segment.
struct StraightSegment {
    int a = 0;
    int b = 0;

    bool joins(int p, int q) const { return (a == p && b == q) || (a == q && b == p); }
    bool operator==(const StraightSegment&) const = default;
};

// One level's map as loaded from the catalogue and its map file.
struct MapData {
    int level = -1;  // level index of the player's progress, not the catalogue ID
    int bonus = 0;   // head start: the hero starts with HP = bonus + 1
    int mapId = -1;
    std::string mapName;
    std::string mapText;
    std::vector<BlueDot> listBlueDot;
    std::vector<BlackDot> listBlackDot;
    std::vector<StraightSegment> listStraightSegment;

    int dotCount() const { return static_cast<int>(listBlueDot.size() + listBlackDot.size()); }
};

// Reads a text resource by path (no extension); nullopt when it does not exist.
using TextLoader = std::function<std::optional<std::string>(const std::string& path)>;

// Catalogue ID played at a level index: the index itself, clamped to 0..kLastMapId.
int mapIdForLevel(int level);

// Loads the map of catalogue entry id_LevelMap for level index level_Int. The last catalogue entry
// with that ID wins. Missing sections give empty lists; a missing catalogue, entry or map file,
// malformed JSON, wrong value types or a bad segment string give a logged error and no record.
std::optional<MapData> loadMapData(int level_Int, int id_LevelMap, const TextLoader& loadText);

// The catalogue's entry for id_LevelMap (the last with that ID); a missing or malformed catalogue or
// no such entry gives one logged error and nullopt.
std::optional<CatalogueEntry> findCatalogueEntry(int id_LevelMap, const TextLoader& loadText);

// The text of an entry's map file; an unusable name or a missing file gives one logged error and
// nullopt.
std::optional<std::string> loadMapFileText(const CatalogueEntry& entry, const TextLoader& loadText);

// The record of level index level_Int from its entry and the text of its map file; a fault in the
// text gives one logged error and nullopt.
std::optional<MapData> readLevelMap(int level_Int, const CatalogueEntry& entry, const std::string& text);

// Parses a map file's text into a record (level, bonus left at their defaults). Logs and returns
// nullopt on any fault; `source` names the file in the log line.
std::optional<MapData> parseMapFile(const std::string& text, const std::string& source);

// "3-7" -> (3, 7): two unsigned decimal integers joined by one hyphen, nothing else.
std::optional<StraightSegment> parseSegment(const std::string& text);

}  // namespace dd
