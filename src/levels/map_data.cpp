/*
 * Builds one level's map in steps: the catalogue gives the entry for an ID, the entry's name gives
 * the map file, and its JSON is read section by section into a MapData, which then receives the
 * level index and bonus. loadMapData chains the steps, which can also be called one at a time. A
 * fault is logged close to where it is found, and callers just pass the failure on. Whether dots
 * and segments fit together is not checked here.
 */
#include "levels/map_data.h"

#include <algorithm>
#include <charconv>

#include "levels/json_fields.h"
#include "levels/map_catalogue.h"
#include "platform/core/log.h"

namespace dd {

namespace {

using json = Json;

// Reads the integer members `fields` of `item` into `out`; false (after logging) when one is
// missing or not a 32-bit integer.
bool readInts(const json& item, std::initializer_list<std::pair<const char*, int*>> fields,
              const std::string& where) {
    if (!item.is_object()) {
        log::error(where + ": not an object");
        return false;
    }
    // Fields are written one by one, so a failure can leave earlier ones already set; the callers
    // drop the half-read dot.
    for (const auto& [key, out] : fields) {
        const auto it = item.find(key);
        const auto value = it != item.end() ? json_fields::asInt32(*it) : std::nullopt;
        if (!value) {
            log::error(where + ": \"" + key + "\" missing or not an integer");
            return false;
        }
        *out = *value;
    }
    return true;
}

// Looks up an optional array section; false when it is present but not an array.
bool arraySection(const json& doc, const char* key, const json*& out, const std::string& source) {
    // Cleared first, so an absent section returns true with a null pointer, which callers read as
    // an empty list.
    out = nullptr;
    const auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_array()) {
        log::error(source + ": \"" + key + "\" is not an array");
        return false;
    }
    // Points into doc, so it must not be used after the parsed document is gone.
    out = &*it;
    return true;
}

}  // namespace

int mapIdForLevel(int level) {
    return std::clamp(level, 0, kLastMapId);
}

std::optional<StraightSegment> parseSegment(const std::string& text) {
    // Only the first hyphen splits the text. In 3-7-9 the right part is 7-9, which the digit test
    // refuses.
    const auto hyphen = text.find('-');
    if (hyphen == std::string::npos || hyphen == 0 || hyphen + 1 == text.size()) return std::nullopt;
    auto parsePart = [](const char* first, const char* last) -> std::optional<int> {
        // std::from_chars accepts a leading minus, so without the digit test 3--7 would parse as 3
        // and -7.
        if (first == last || !std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        int value = 0;
        const auto [end, ec] = std::from_chars(first, last, value);
        // Digits alone can still be too large: 2147483648 does not fit a 32-bit int and gives no
        // segment.
        if (ec != std::errc{} || end != last) return std::nullopt;
        return value;
    };
    const char* begin = text.data();
    const auto a = parsePart(begin, begin + hyphen);
    const auto b = parsePart(begin + hyphen + 1, begin + text.size());
    if (!a || !b) return std::nullopt;
    return StraightSegment{*a, *b};
}

namespace {

// The header fields: "MapID", "MapName" and "MapText", each optional.
bool readHeader(const json& doc, MapData& map, const std::string& source) {
    // Without a MapID the record keeps -1. A value that is present is stored as read and not
    // compared with the catalogue ID.
    if (const auto it = doc.find("MapID"); it != doc.end()) {
        const auto value = json_fields::asInt32(*it);
        if (!value) {
            log::error(source + ": \"MapID\" is not an integer");
            return false;
        }
        map.mapId = *value;
    }
    for (const auto& [key, out] : {std::pair{"MapName", &map.mapName}, std::pair{"MapText", &map.mapText}}) {
        const auto it = doc.find(key);
        if (it == doc.end()) continue;
        if (!it->is_string()) {
            log::error(source + ": \"" + key + "\" is not a string");
            return false;
        }
        *out = it->get<std::string>();
    }
    return true;
}

// A dot is appended only after all three integers were read, so no partly filled dot enters the
// list. Repeated ids and positions are accepted as they come.
bool readBlueDots(const json& list, MapData& map, const std::string& source) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        BlueDot dot;
        if (!readInts(list[i], {{"x", &dot.x}, {"y", &dot.y}, {"id", &dot.id}},
                      source + ": blue dot " + std::to_string(i)))
            return false;
        map.listBlueDot.push_back(dot);
    }
    return true;
}

// The converter leaves "Point" empty for the designer; such a dot keeps (0, 0), a pair no blue dot
// answers to, and the validator names it.
bool readBlackDotPoint(const json& item, BlackDot& dot, const std::string& where) {
    const auto point = item.find("Point");
    // An absent Point is treated like an empty one: the dot keeps its default pair and reading
    // goes on.
    if (point == item.end()) return true;
    if (!point->is_array() || (point->size() != 0 && point->size() != 2)) {
        log::error(where + ": \"Point\" is not a pair");
        return false;
    }
    if (point->size() == 0) return true;
    // The size is exactly 2 by now, so both indices exist.
    const auto a = json_fields::asInt32((*point)[0]);
    const auto b = json_fields::asInt32((*point)[1]);
    if (!a || !b) {
        log::error(where + ": \"Point\" holds a non-integer");
        return false;
    }
    dot.Point = {*a, *b};
    return true;
}

bool readBlackDots(const json& list, MapData& map, const std::string& source) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& item = list[i];
        // Shared by both readers below, so a fault in the integers or in Point names the same dot.
        const std::string where = source + ": black dot " + std::to_string(i);
        BlackDot dot;
        if (!readInts(item, {{"x", &dot.x}, {"y", &dot.y}, {"id", &dot.id}}, where)) return false;
        if (!readBlackDotPoint(item, dot, where)) return false;
        map.listBlackDot.push_back(dot);
    }
    return true;
}

bool readSegments(const json& list, MapData& map, const std::string& source) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& item = list[i];
        // The type is tested first because get<std::string> throws on a non-string. Such an item
        // then shares the log line of a malformed segment.
        const auto segment = item.is_string() ? parseSegment(item.get<std::string>()) : std::nullopt;
        if (!segment) {
            log::error(source + ": straight segment " + std::to_string(i) +
                       " is not of the form a-b: " + jsonLine(item));
            return false;
        }
        map.listStraightSegment.push_back(*segment);
    }
    return true;
}

}  // namespace

std::optional<MapData> parseMapFile(const std::string& text, const std::string& source) {
    std::string fault;
    const auto parsed = parseJson(text, fault);
    if (!parsed || !parsed->is_object()) {
        log::error(source + ": " + (parsed ? "not a JSON object" : fault));
        return std::nullopt;
    }
    const json& doc = *parsed;
    MapData map;
    if (!readHeader(doc, map, source)) return std::nullopt;

    const json* blue = nullptr;
    const json* black = nullptr;
    const json* segments = nullptr;
    // The types of all three sections are checked before any dot is read, and the chain stops at
    // the first fault, so a bad file logs one line.
    if (!arraySection(doc, "BlueDot", blue, source) || !arraySection(doc, "BlackDot", black, source) ||
        !arraySection(doc, "StraightSegment", segments, source))
        return std::nullopt;
    // A null section is skipped and its list stays empty, so a file without any of them still
    // gives a record.
    if ((blue && !readBlueDots(*blue, map, source)) || (black && !readBlackDots(*black, map, source)) ||
        (segments && !readSegments(*segments, map, source)))
        return std::nullopt;
    return map;
}

std::optional<CatalogueEntry> findCatalogueEntry(int id_LevelMap, const TextLoader& loadText) {
    const auto catalogueText = loadText(kMapCataloguePath);
    if (!catalogueText) {
        log::error(std::string("level catalogue ") + kMapCataloguePath + " not found");
        return std::nullopt;
    }
    const auto catalogue = parseMapCatalogue(*catalogueText);
    // The parser has already logged the reason, so nothing is added here.
    if (!catalogue) return std::nullopt;
    // Repeated IDs: the last matching entry wins.
    const auto chosen = std::find_if(catalogue->rbegin(), catalogue->rend(),
                                     [id_LevelMap](const CatalogueEntry& e) { return e.id == id_LevelMap; });
    if (chosen == catalogue->rend()) {
        log::error("level catalogue has no ID " + std::to_string(id_LevelMap));
        return std::nullopt;
    }
    // Returned as a copy, since the catalogue it points into ends with this function.
    return *chosen;
}

std::optional<std::string> loadMapFileText(const CatalogueEntry& entry, const TextLoader& loadText) {
    // Must come before the name is joined to the folder: a name such as ../x would otherwise lead
    // out of it.
    if (!isSafeMapName(entry.nameId)) {
        log::error("level catalogue ID " + std::to_string(entry.id) + ": unusable map name \"" +
                   entry.nameId + "\"");
        return std::nullopt;
    }
    const std::string path = kMapTextFolder + entry.nameId;
    auto text = loadText(path);
    if (!text) log::error("map file " + path + " not found");
    return text;
}

std::optional<MapData> readLevelMap(int level_Int, const CatalogueEntry& entry, const std::string& text) {
    // The path only labels log lines here; the text has already been read.
    auto map = parseMapFile(text, kMapTextFolder + entry.nameId);
    if (!map) return std::nullopt;
    // Level and ID can differ: past the last map the index keeps growing while the ID stays at
    // kLastMapId.
    map->level = level_Int;
    map->bonus = entry.bonus;
    return map;
}

std::optional<MapData> loadMapData(int level_Int, int id_LevelMap, const TextLoader& loadText) {
    try {
        const auto entry = findCatalogueEntry(id_LevelMap, loadText);
        // Each step runs only if the one before gave a value. Text is empty whenever the entry is,
        // so testing text alone is enough before *entry is used below.
        const auto text = entry ? loadMapFileText(*entry, loadText) : std::nullopt;
        return text ? readLevelMap(level_Int, *entry, *text) : std::nullopt;
    } catch (const std::exception& e) {
        // A loader that throws must not take the board builder down with it.
        log::error(std::string("loading map ") + std::to_string(id_LevelMap) + " failed: " + e.what());
        return std::nullopt;
    }
}

}  // namespace dd
