#pragma once

#include <string>
#include <vector>

#include "levels/map_catalogue.h"
#include "levels/map_data.h"
#include "levels/stroke_rules.h"

namespace dd {

// A segment that passes a foreign dot closer than this (in cells) reads as passing through it.
inline constexpr double kDotClearance = 0.3;

// Checks a map file's text against the strict file format: every section present with the right
// types, integer coordinates and ids, "Point" a pair of integers, segments of the form "a-b", no
// unknown keys. Returns one line per fault; empty when the file is well formed.
std::vector<std::string> checkMapFileFormat(const std::string& text);

// What a finding means for the game: a map with a BlocksPlay finding is never built (the board or
// the stroke would misbehave, or no stroke could complete); the game plays around the rest, which
// are for the designer to fix.
enum class FindingLevel { BlocksPlay, DesignerFix };

struct MapFinding {
    FindingLevel level = FindingLevel::DesignerFix;
    std::string text;
};

// The rules a designed map keeps: ids 1..N in file order, dots inside the board and one per cell,
// segments between two distinct existing blue dots and none twice, each black dot on its own
// segment strictly between the two ends, no segment over or grazing a foreign dot, the grid picture
// agreeing with the dots, and a head start that leaves something to play for. Solvability is the
// solver's business. One finding per fault, in a fixed order.
std::vector<MapFinding> mapFindings(const MapData& map);

// The text of every finding above, as `dotduel-levels validate` reports them.
std::vector<std::string> validateMap(const MapData& map);

// What stops the game playing a map: its BlocksPlay findings or, when it has none, no complete
// stroke from kTutorialStartDot. A map too large for the solver to decide is played.
std::vector<std::string> playBlockers(const MapData& map);

// The grid picture of a map's dots: rows y = 1..11, "1" blue, "2" black, "." empty, "-" after
// each row. Dots outside the board are left out.
std::string buildMapText(const MapData& map);

// A map file as the level tool checks it: the strict format of its text, then the rules of the map
// read from it (with its catalogue head start). Returns one line per fault. The format's findings
// are all for the designer: what the game's reader cannot read it refuses itself, and a missing
// section reads as empty.
std::vector<std::string> validateMapFile(const std::string& text, const MapData& map);

// Checks one catalogue entry: an ID inside 0..kLastMapId, no negative head start, a safe map name
// whose file exists. Returns one line per fault.
std::vector<std::string> validateCatalogueEntry(const CatalogueEntry& entry, const TextLoader& loadText);

// Checks every entry as above, and that the catalogue holds each ID 0..kLastMapId exactly once.
std::vector<std::string> validateCatalogue(const std::vector<CatalogueEntry>& entries,
                                           const TextLoader& loadText);

}  // namespace dd
