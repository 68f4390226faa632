#include "levels/map_validator.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <set>

#include "levels/json_fields.h"
#include "levels/map_solver.h"
#include "levels/stroke_rules.h"

namespace dd {

namespace {

using json = Json;

// Whole numbers in 64 bits keep cross and dot exact for dots on the board, so a zero result can be
// tested without rounding.
struct Vec {
    long long x = 0;
    long long y = 0;
};

Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
// Zero when the vectors are parallel or one of them is zero. Otherwise its size is the area they
// span, which distanceInside divides by the length of a-b to get a distance.
long long cross(Vec a, Vec b) {
    return a.x * b.y - a.y * b.x;
}
long long dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}

// Cells count from 1, and kBoardSize itself is still inside.
bool onBoard(long long x, long long y) {
    return x >= 1 && x <= kBoardSize && y >= 1 && y <= kBoardSize;
}

// Only dots on the board are measured: one off it is a fault of its own already, and coordinates far
// outside it would overflow the products below.
bool allOnBoard(std::initializer_list<Vec> points) {
    return std::all_of(points.begin(), points.end(), [](Vec p) { return onBoard(p.x, p.y); });
}

// Distance (in cells) from p to the open segment a-b, or a negative value when p's projection
// falls on or beyond an end, where it does not read as lying on the segment.
double distanceInside(Vec p, Vec a, Vec b) {
    const Vec ab = b - a;
    const long long along = dot(p - a, ab);
    const long long length2 = dot(ab, ab);
    // along / length2 would be p's place on the segment, 0 at a and 1 at b; comparing the two
    // needs no division. Equal ends give 0 and 0 and leave here, before the division by the
    // length. For a (1,1), b (5,2) and p (2,1), along is 4 of 17, the cross product is -1 and the
    // distance about 0.24.
    if (along <= 0 || along >= length2) return -1.0;
    return std::abs(static_cast<double>(cross(ab, p - a))) / std::sqrt(static_cast<double>(length2));
}

std::string segmentName(const StraightSegment& s) {
    return std::to_string(s.a) + "-" + std::to_string(s.b);
}

// Callers make sure that item is an object first. A missing key goes unnoticed here; the presence
// checks report it.
void checkKeys(const json& item, const std::set<std::string>& allowed, const std::string& where,
               std::vector<std::string>& faults) {
    for (const auto& [key, value] : item.items())
        if (!allowed.count(key)) faults.push_back(where + ": unknown key \"" + key + "\"");
}

// Words a missing member and one of the wrong kind differently, with one fault at most for a key.
void checkIntMembers(const json& item, std::initializer_list<const char*> keys, const std::string& where,
                     std::vector<std::string>& faults) {
    for (const char* key : keys) {
        const auto it = item.find(key);
        if (it == item.end())
            faults.push_back(where + ": \"" + key + "\" is missing");
        else if (!json_fields::asInt32(*it))
            faults.push_back(where + ": \"" + key + "\" is not a 32-bit integer");
    }
}

}  // namespace

std::vector<std::string> checkMapFileFormat(const std::string& text) {
    std::vector<std::string> faults;
    std::string fault;
    const auto parsed = parseJson(text, fault);
    // A parse failure is the only fault returned, since there is no document to examine.
    if (!parsed) return {fault};
    const json& doc = *parsed;
    if (!doc.is_object()) return {"not a JSON object"};
    checkKeys(doc, {"MapID", "MapName", "MapText", "BlueDot", "BlackDot", "StraightSegment"}, "map", faults);
    checkIntMembers(doc, {"MapID"}, "map", faults);
    for (const char* key : {"MapName", "MapText"}) {
        const auto it = doc.find(key);
        if (it == doc.end() || !it->is_string())
            faults.push_back(std::string("\"") + key + "\" missing or not a string");
    }
    for (const char* key : {"BlueDot", "BlackDot", "StraightSegment"}) {
        const auto it = doc.find(key);
        if (it == doc.end() || !it->is_array())
            faults.push_back(std::string("\"") + key + "\" missing or not an array");
    }
    // The loops below index the three sections and walk them as arrays, so a wrong top level must
    // end the check here. An unknown key or a bad MapID stops it too, and faults inside the
    // entries show only once those are mended.
    if (!faults.empty()) return faults;

    const auto& blue = doc["BlueDot"];
    for (std::size_t i = 0; i < blue.size(); ++i) {
        const std::string where = "blue dot entry " + std::to_string(i);
        if (!blue[i].is_object()) {
            faults.push_back(where + ": not an object");
            // The member checks need an object, so this entry ends here while the others are still
            // checked.
            continue;
        }
        checkKeys(blue[i], {"x", "y", "id"}, where, faults);
        checkIntMembers(blue[i], {"x", "y", "id"}, where, faults);
    }
    const auto& black = doc["BlackDot"];
    for (std::size_t i = 0; i < black.size(); ++i) {
        const std::string where = "black dot entry " + std::to_string(i);
        if (!black[i].is_object()) {
            faults.push_back(where + ": not an object");
            continue;
        }
        checkKeys(black[i], {"x", "y", "id", "Point"}, where, faults);
        checkIntMembers(black[i], {"x", "y", "id"}, where, faults);
        const auto point = black[i].find("Point");
        // The order of the tests matters: presence and type before size, and size before the two
        // elements are read. An empty "Point", as ReadMap::convert writes it, has size 0 and is
        // reported until a pair is filled in.
        if (point == black[i].end() || !point->is_array() || point->size() != 2 ||
            !json_fields::asInt32((*point)[0]) || !json_fields::asInt32((*point)[1]))
            faults.push_back(where + ": \"Point\" is not a pair of integers");
    }
    const auto& segments = doc["StraightSegment"];
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // The type test comes first because get<std::string>() throws on a value that is not a
        // string.
        if (!segments[i].is_string() || !parseSegment(segments[i].get<std::string>()))
            faults.push_back("straight segment " + std::to_string(i) + ": " + jsonLine(segments[i]) +
                             " is not of the form a-b");
    }
    return faults;
}

std::string buildMapText(const MapData& map) {
    std::string text;
    std::map<std::pair<int, int>, char> cells;
    // emplace keeps a cell that is already taken, so with blue dots first a cell holding both
    // kinds shows '1'.
    for (const auto& d : map.listBlueDot) cells.emplace(std::pair{d.x, d.y}, '1');
    for (const auto& d : map.listBlackDot) cells.emplace(std::pair{d.x, d.y}, '2');
    for (int y = 1; y <= kBoardSize; ++y) {
        for (int x = 1; x <= kBoardSize; ++x) {
            // Only board cells are looked up, so a dot outside stays in the map without being
            // drawn.
            const auto it = cells.find({x, y});
            text += it == cells.end() ? '.' : it->second;
        }
        text += '-';
    }
    return text;
}

namespace {

using Faults = std::vector<MapFinding>;

void blocks(Faults& faults, std::string text) {
    faults.push_back({FindingLevel::BlocksPlay, std::move(text)});
}
void designer(Faults& faults, std::string text) {
    faults.push_back({FindingLevel::DesignerFix, std::move(text)});
}

// Ids are positions counted from 1, so the list size is the highest one accepted and an empty list
// accepts none.
bool validBlue(const MapData& map, int id) {
    return id >= 1 && id <= static_cast<int>(map.listBlueDot.size());
}

// Call it only with an id that validBlue accepts: the list is indexed without a check, and id 0
// would give index -1.
Vec bluePos(const MapData& map, int id) {
    return {map.listBlueDot[id - 1].x, map.listBlueDot[id - 1].y};
}

// Something to draw: two blue dots at least and a segment the stroke can move along.
void checkSomethingToDraw(const MapData& map, const StrokeRules& rules, Faults& faults) {
    if (map.listBlueDot.size() < 2) blocks(faults, "fewer than two blue dots: no stroke can be drawn");
    if (rules.segmentCount() == 0)
        blocks(faults, "no straight segments between two blue dots: no move is legal");
}

// Identifiers follow file order. The board looks blue dots up by position, so any other blue id
// starts strokes on the wrong dot; black dots are searched by id, so only a repeated one (collected
// once for two dots, so never completing a stroke) stops play.
void checkIds(const MapData& map, Faults& faults) {
    for (std::size_t i = 0; i < map.listBlueDot.size(); ++i)
        if (map.listBlueDot[i].id != static_cast<int>(i) + 1)
            blocks(faults, "blue dot at position " + std::to_string(i + 1) + " has id " +
                               std::to_string(map.listBlueDot[i].id));
    std::map<int, int> blackIdCount;
    for (const auto& d : map.listBlackDot) ++blackIdCount[d.id];
    for (std::size_t i = 0; i < map.listBlackDot.size(); ++i) {
        const int id = map.listBlackDot[i].id;
        if (id == static_cast<int>(i) + 1) continue;
        (blackIdCount[id] > 1 ? blocks : designer)(
            faults, "black dot at position " + std::to_string(i + 1) + " has id " + std::to_string(id));
    }
}

// Cells: inside the board, one dot each. The board has no cell for a dot outside it, and a cell
// shows one dot only, hiding the other.
void checkCells(const MapData& map, Faults& faults) {
    std::map<std::pair<int, int>, std::string> occupant;
    auto placeDot = [&](int x, int y, const std::string& name) {
        if (!onBoard(x, y)) {
            blocks(faults,
                   name + " at (" + std::to_string(x) + ", " + std::to_string(y) + ") is off the board");
            return;
        }
        const auto [it, inserted] = occupant.emplace(std::pair{x, y}, name);
        if (!inserted) blocks(faults, name + " shares its cell with " + it->second);
    };
    for (const auto& d : map.listBlueDot) placeDot(d.x, d.y, "blue dot " + std::to_string(d.id));
    for (const auto& d : map.listBlackDot) placeDot(d.x, d.y, "black dot " + std::to_string(d.id));
}

// Segments: two distinct existing ends, each pair once, and every blue dot at the end of one. The
// board has no end to draw a guide line to for a missing dot, and a dot without a segment is never
// reached; a loop or a repeat only draws a needless guide line, which the stroke rules ignore.
void checkSegments(const MapData& map, const StrokeRules& rules, Faults& faults) {
    std::set<std::pair<int, int>> seen;
    for (const auto& s : map.listStraightSegment) {
        const std::string name = "segment " + segmentName(s);
        if (!validBlue(map, s.a) || !validBlue(map, s.b))
            blocks(faults, name + " names a blue dot that does not exist");
        else if (s.a == s.b)
            designer(faults, name + " joins a dot to itself");
        else if (!seen.insert(std::minmax(s.a, s.b)).second)
            designer(faults, name + " is listed twice");
    }
    for (int id = 1; id <= rules.blueCount(); ++id)
        if (rules.segmentsAt(id).empty())
            blocks(faults, "blue dot " + std::to_string(id) + " has no segment");
}

// Black dots: on their own segment, strictly between its ends. One off every segment is never
// collected; one drawn elsewhere on the board still flies from its own cell.
void checkBlackDots(const MapData& map, const StrokeRules& rules, Faults& faults) {
    for (const auto& d : map.listBlackDot) {
        const std::string name = "black dot " + std::to_string(d.id);
        const auto [a, b] = d.Point;
        if (!validBlue(map, a) || !validBlue(map, b) || a == b) {
            blocks(faults,
                   name + " has no valid Point pair (" + std::to_string(a) + ", " + std::to_string(b) + ")");
            continue;
        }
        if (rules.segmentBetween(a, b) < 0)
            blocks(faults, name + ": its pair " + std::to_string(a) + "-" + std::to_string(b) +
                               " is not a segment, so it can never be collected");
        const Vec p{d.x, d.y};
        const Vec pa = bluePos(map, a), pb = bluePos(map, b);
        if (allOnBoard({p, pa, pb}) && (cross(pb - pa, p - pa) != 0 || distanceInside(p, pa, pb) < 0))
            designer(faults, name + " does not lie between blue dots " + std::to_string(a) + " and " +
                                 std::to_string(b));
    }
}

// No segment runs over (or so close it reads as over) a dot that is not its own.
void checkForeignDots(const MapData& map, Faults& faults) {
    for (const auto& s : map.listStraightSegment) {
        if (!validBlue(map, s.a) || !validBlue(map, s.b) || s.a == s.b) continue;
        const std::string name = "segment " + segmentName(s);
        const Vec a = bluePos(map, s.a);
        const Vec b = bluePos(map, s.b);
        if (!allOnBoard({a, b})) continue;
        const auto clearance = [&](Vec dot, const std::string& dotName, const char* overNote) {
            if (!allOnBoard({dot})) return;
            const double gap = distanceInside(dot, a, b);
            if (gap == 0.0)
                designer(faults, name + " passes over " + dotName + overNote);
            else if (gap > 0.0 && gap < kDotClearance)
                designer(faults, name + " grazes " + dotName);
        };
        for (const auto& d : map.listBlueDot)
            if (d.id != s.a && d.id != s.b) clearance({d.x, d.y}, "blue dot " + std::to_string(d.id), "");
        for (const auto& d : map.listBlackDot)
            if (!s.joins(d.Point.first, d.Point.second))
                clearance({d.x, d.y}, "black dot " + std::to_string(d.id), " of another segment");
    }
}

// The grid picture must show the same dots; no rule reads it, so it only misleads a designer.
void checkMapText(const MapData& map, Faults& faults) {
    const std::size_t rowLength = kBoardSize + 1;
    if (map.mapText.size() != rowLength * kBoardSize) {
        designer(faults, "MapText has " + std::to_string(map.mapText.size()) + " characters, not " +
                             std::to_string(rowLength * kBoardSize));
        return;
    }
    const std::string expected = buildMapText(map);
    int mismatches = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (map.mapText[i] == expected[i] || ++mismatches > 3) continue;
        const int y = static_cast<int>(i / rowLength) + 1;
        const int x = static_cast<int>(i % rowLength) + 1;
        if (x > kBoardSize)
            designer(faults, "MapText row " + std::to_string(y) + " does not end in '-'");
        else
            designer(faults, "MapText shows '" + std::string(1, map.mapText[i]) + "' at (" +
                                 std::to_string(x) + ", " + std::to_string(y) + ") where the dots give '" +
                                 expected[i] + "'");
    }
    if (mismatches > 3) designer(faults, "MapText: " + std::to_string(mismatches - 3) + " more mismatches");
}

// Any ended stroke collects at least two dots; a head start that wins with that is no level, but
// still plays. A negative one does not: the enemy has one strength per dot and one more, so even a
// complete stroke would lose.
void checkHeadStart(const MapData& map, Faults& faults) {
    if (map.bonus < 0)
        blocks(faults, "negative head start " + std::to_string(map.bonus));
    else if (map.bonus > map.dotCount() - 3)
        designer(faults, "head start " + std::to_string(map.bonus) + " wins with any stroke on " +
                             std::to_string(map.dotCount()) + " dots");
}

std::vector<std::string> texts(const Faults& findings) {
    std::vector<std::string> out;
    for (const auto& f : findings) out.push_back(f.text);
    return out;
}

}  // namespace

std::vector<MapFinding> mapFindings(const MapData& map) {
    const StrokeRules rules(map);
    Faults faults;
    checkSomethingToDraw(map, rules, faults);
    checkIds(map, faults);
    checkCells(map, faults);
    checkSegments(map, rules, faults);
    checkBlackDots(map, rules, faults);
    checkForeignDots(map, faults);
    checkMapText(map, faults);
    checkHeadStart(map, faults);
    return faults;
}

std::vector<std::string> validateMap(const MapData& map) {
    return texts(mapFindings(map));
}

std::vector<std::string> playBlockers(const MapData& map) {
    std::vector<std::string> faults;
    for (const auto& f : mapFindings(map))
        if (f.level == FindingLevel::BlocksPlay) faults.push_back(f.text);
    if (faults.empty() && solveStroke(map, kTutorialStartDot).status == SolveStatus::Unsolvable)
        faults.push_back("no complete stroke from blue dot " + std::to_string(kTutorialStartDot));
    return faults;
}

std::vector<std::string> validateMapFile(const std::string& text, const MapData& map) {
    // The map checks run even when the format has faults, so one call lists both. The caller must
    // pass a map read from this same text, since nothing here compares them.
    std::vector<std::string> faults = checkMapFileFormat(text);
    for (auto& fault : validateMap(map)) faults.push_back(std::move(fault));
    return faults;
}

std::vector<std::string> validateCatalogueEntry(const CatalogueEntry& e, const TextLoader& loadText) {
    std::vector<std::string> faults;
    const std::string where = "catalogue ID " + std::to_string(e.id);
    if (e.id < 0 || e.id > kLastMapId)
        faults.push_back(where + " is outside 0.." + std::to_string(kLastMapId));
    if (e.bonus < 0) faults.push_back(where + " has a negative bonus");
    // The name is tested before it is joined to the folder, so a refused name never reaches
    // loadText. The text itself is dropped; only its presence counts.
    if (!isSafeMapName(e.nameId))
        faults.push_back(where + ": unusable map name \"" + e.nameId + "\"");
    else if (!loadText(kMapTextFolder + e.nameId))
        faults.push_back(where + ": map file " + kMapTextFolder + e.nameId + " not found");
    return faults;
}

std::vector<std::string> validateCatalogue(const std::vector<CatalogueEntry>& entries,
                                           const TextLoader& loadText) {
    std::vector<std::string> faults;
    std::map<int, int> count;
    for (const auto& e : entries) {
        ++count[e.id];
        for (auto& fault : validateCatalogueEntry(e, loadText)) faults.push_back(std::move(fault));
    }
    // Looks for gaps and repeats inside the range only. An ID outside it is counted too, but its
    // fault comes from validateCatalogueEntry.
    for (int id = 0; id <= kLastMapId; ++id) {
        const auto it = count.find(id);
        if (it == count.end())
            faults.push_back("catalogue has no entry for ID " + std::to_string(id));
        else if (it->second > 1)
            faults.push_back("catalogue lists ID " + std::to_string(id) + " " + std::to_string(it->second) +
                             " times (only the last counts)");
    }
    return faults;
}

}  // namespace dd
