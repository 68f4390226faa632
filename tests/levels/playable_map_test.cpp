/*
 * Checks that the game's map loader and the designers' validation agree on what is wrong with a
 * map. A case starts from one sound map and a one-entry catalogue in fake resources, spoils them,
 * and sends the result down two paths: loadPlayable, which runs the game's loader and captures its
 * log, and validateSays, which chains the validator calls into one text. One table holds faults
 * that are reported but still played, the other faults that also stop the map from loading. A new
 * validator fault belongs in one of the two, according to whether a stroke can still be played.
 */
#include "levels/playable_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "level_fixtures.h"
#include "levels/map_solver.h"
#include "levels/map_validator.h"
#include "levels/stroke.h"
#include "platform/core/log.h"

namespace dd {
namespace {

using test::FakeResources;

// A sound map: blue dots 1-2-3 in a row with a black dot on each segment, its picture matching.
const char* const kSound = R"({"MapID": 0, "MapName": "Line",
  "MapText": "...........-...........-...........-...........-...........-.1.2.1.2.1.-...........-...........-...........-...........-...........-",
  "BlueDot": [{"x": 2, "y": 6, "id": 1}, {"x": 6, "y": 6, "id": 2}, {"x": 10, "y": 6, "id": 3}],
  "BlackDot": [{"x": 4, "y": 6, "id": 1, "Point": [1, 2]}, {"x": 8, "y": 6, "id": 2, "Point": [2, 3]}],
  "StraightSegment": ["1-2", "2-3"]})";

// Replaces the first occurrence only. If the pattern is missing, find gives npos and replace
// throws std::out_of_range, so an edit that no longer fits kSound fails the test instead of
// silently leaving the map sound.
std::string replaced(std::string text, const std::string& what, const std::string& with) {
    return text.replace(text.find(what), what.size(), with);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

struct Loaded {
    std::optional<MapData> map;
    // Errors logged during this one load, not the running total.
    std::size_t errors = 0;
    std::string log;
};

Loaded loadPlayable(FakeResources& res) {
    // The logger's count keeps growing across loads, so the difference is what belongs to this
    // call.
    const std::size_t before = log::errorCount();
    // Capture has to begin before the load and be ended by GetCapturedStderr below; googletest
    // allows one stderr capture at a time.
    testing::internal::CaptureStderr();
    Loaded out;
    // Level index 3 and map ID 0 differ on purpose, so the sound-map test can tell which of them
    // ends up in the record.
    out.map = loadPlayableMap(3, 0, res.loader());
    out.log = testing::internal::GetCapturedStderr();
    out.errors = log::errorCount() - before;
    return out;
}

// What `dotduel-levels validate` says of the map file as it stands in `res`.
std::string validateSays(FakeResources& res) {
    // Follows the validation step by step and keeps what was said so far: without an entry there
    // is nothing more to check, and a map that cannot be read still returns the faults of its
    // catalogue entry.
    const auto entry = findCatalogueEntry(0, res.loader());
    if (!entry) return "no entry";
    std::string said = joined(validateCatalogueEntry(*entry, res.loader()));
    const auto text = loadMapFileText(*entry, res.loader());
    // A missing file and an unreadable one both end as "cannot be loaded"; for the missing file
    // the entry check has already added "not found".
    const auto map = text ? readLevelMap(0, *entry, *text) : std::nullopt;
    if (!map) return said + "cannot be loaded";
    said += joined(validateMapFile(*text, *map));
    const auto starts = solvableStartDots(*map);
    // The tutorial's dot is looked for only at the front, which relies on the list starting with
    // the lowest dot. The empty test has to come first, since front() needs an element.
    if (starts.empty() || starts.front() != kTutorialStartDot) said += "NOT solvable from dot 1\n";
    return said;
}

// The file name "m" must match the NameID that useBonus writes into the catalogue.
void useMap(FakeResources& r, const std::string& text) {
    r.files["Data/MapText/m"] = text;
}
// Rewrites the whole catalogue with a single entry for ID 0. The bonus is pasted in as text, so a
// case can supply any number literal, however large.
void useBonus(FakeResources& r, const std::string& bonus) {
    r.files["Data/MapData"] = R"([{"ID": 0, "NameID": "m", "Bonus": )" + bonus + "}]";
}

// One fault and what both sides say about it. `logged` stays null when the loader's line contains
// the validator's own words; the table of playable faults never reads it, since those maps must
// log no error.
struct Case {
    const char* name;
    std::function<void(FakeResources&)> spoil;
    const char* finding;  // what validate reports
    // For a refused map, what its log line says when not the finding itself.
    const char* logged = nullptr;
};

FakeResources resourcesFor(const Case& c) {
    FakeResources res;
    useBonus(res, "0");
    useMap(res, kSound);
    // Runs last, so a case can overwrite or erase either of the two sound files.
    c.spoil(res);
    return res;
}

TEST(PlayableMap, ASoundMapPlaysAndValidatesClean) {
    // A case that spoils nothing, which proves that the faults found below come from the edits and
    // not from the starting map.
    FakeResources res = resourcesFor({"sound", [](FakeResources&) {}, ""});
    const Loaded loaded = loadPlayable(res);
    ASSERT_TRUE(loaded.map);
    EXPECT_EQ(loaded.errors, 0u);
    EXPECT_EQ(loaded.map->level, 3) << "the record keeps the level index";
    EXPECT_EQ(validateSays(res), "");
}

// What the format allows loads, with a complete stroke from dot 1; validate still names the fault.
TEST(PlayableMap, WhatOnlyTheDesignerShouldFixIsPlayedAndValidateStillReportsIt) {
    // The head start of 3 is the smallest that wins at once on these five dots: a two-dot stroke
    // gives 1 + 3 + 2 = 6, one more than the dots there are.
    const Case cases[] = {
        {"no \"BlackDot\" section",
         [](FakeResources& r) {
             // The black dots are also taken out of the picture, so the missing section is not
             // accompanied by a mismatch.
             useMap(
                 r,
                 replaced(
                     replaced(
                         kSound,
                         R"("BlackDot": [{"x": 4, "y": 6, "id": 1, "Point": [1, 2]}, {"x": 8, "y": 6, "id": 2, "Point": [2, 3]}],)",
                         ""),
                     ".1.2.1.2.1.", ".1...1...1."));
         },
         "\"BlackDot\" missing or not an array"},
        {"a grid picture that disagrees with the dots",
         [](FakeResources& r) { useMap(r, replaced(kSound, ".1.2.1.2.1.", "1.........1")); },
         "MapText shows '1' at (1, 6)"},
        {"no grid picture",
         [](FakeResources& r) {
             useMap(
                 r,
                 replaced(
                     kSound,
                     R"("MapText": "...........-...........-...........-...........-...........-.1.2.1.2.1.-...........-...........-...........-...........-...........-",)",
                     ""));
         },
         "\"MapText\" missing or not a string"},
        {"a key the format does not know",
         [](FakeResources& r) {
             useMap(r, replaced(kSound, R"("MapName": "Line",)", R"("MapName": "Line", "Extra": 1,)"));
         },
         "unknown key \"Extra\""},
        {"a head start that wins with any stroke", [](FakeResources& r) { useBonus(r, "3"); },
         "head start 3 wins with any stroke on 5 dots"},
        {"a segment listed twice",
         [](FakeResources& r) { useMap(r, replaced(kSound, R"("2-3"])", R"("2-3", "3-2"])")); },
         "segment 3-2 is listed twice"},
        {"a segment from a dot to itself",
         [](FakeResources& r) { useMap(r, replaced(kSound, R"("2-3"])", R"("2-3", "2-2"])")); },
         "segment 2-2 joins a dot to itself"},
        {"a segment over a foreign dot",
         [](FakeResources& r) { useMap(r, replaced(kSound, R"("2-3"])", R"("2-3", "1-3"])")); },
         "segment 1-3 passes over blue dot 2"},
        {"a black dot off the line of its pair",
         [](FakeResources& r) {
             // Black dot 2 moves from (8, 6) to (8, 8), so its '2' has to move from row 6 to row 8
             // of the picture. The pattern spans rows 5 to 8 to reach both.
             useMap(r,
                    replaced(replaced(kSound, R"({"x": 8, "y": 6, "id": 2)", R"({"x": 8, "y": 8, "id": 2)"),
                             "...........-.1.2.1.2.1.-...........-...........-",
                             "...........-.1.2.1...1.-...........-.......2...-"));
         },
         "black dot 2 does not lie between blue dots 2 and 3"},
        {"black dot ids out of file order",
         [](FakeResources& r) {
             // The ids become 7 and 1: out of order but still distinct, which is why the map
             // plays. Two equal black ids are refused in the next test.
             useMap(r, replaced(replaced(kSound, R"("id": 1, "Point")", R"("id": 7, "Point")"),
                                R"("id": 2, "Point")", R"("id": 1, "Point")"));
         },
         "black dot at position 1 has id 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeResources res = resourcesFor(c);
        const Loaded loaded = loadPlayable(res);
        // Other faults may be reported too; the named one has to be among them.
        EXPECT_NE(validateSays(res).find(c.finding), std::string::npos) << validateSays(res);
        EXPECT_EQ(loaded.errors, 0u) << loaded.log;
        EXPECT_TRUE(loaded.map) << loaded.log;
        // A failed load is recorded above and the remaining cases still run, while the lines below
        // need a map to dereference.
        if (!loaded.map) continue;
        const StrokeSolution stroke = solveStroke(*loaded.map, kTutorialStartDot);
        EXPECT_EQ(stroke.status, SolveStatus::Solved);
        // Checks the path by the rules of a stroke, not just by the solver's own status.
        EXPECT_TRUE(isCompleteStroke(*loaded.map, stroke.path));
    }
}

// What cannot be played is refused with its reason in one log line, and validate reports it too.
TEST(PlayableMap, WhatCannotBePlayedIsRefusedByBothWithItsReason) {
    // Where the two texts differ, the loader gives a reason that validateSays sums up. A bonus of
    // -2 still yields an entry, which is then faulted, whereas 2147483647 is turned down while the
    // catalogue is read, so there is "no entry" and the log holds the detail.
    const Case cases[] = {
        {"no catalogue", [](FakeResources& r) { r.files.erase("Data/MapData"); }, "no entry",
         "level catalogue Data/MapData not found"},
        {"catalogue not JSON", [](FakeResources& r) { r.files["Data/MapData"] = "[{"; }, "no entry",
         "level catalogue: "},
        {"no entry for the ID",
         [](FakeResources& r) { r.files["Data/MapData"] = R"([{"ID": 1, "NameID": "m", "Bonus": 0}])"; },
         "no entry", "level catalogue has no ID 0"},
        {"negative bonus", [](FakeResources& r) { useBonus(r, "-2"); }, "negative bonus"},
        {"bonus past any board", [](FakeResources& r) { useBonus(r, "2147483647"); }, "no entry",
         "\"Bonus\" 2147483647 is outside"},
        {"unsafe map name",
         [](FakeResources& r) { r.files["Data/MapData"] = R"([{"ID": 0, "NameID": "../m", "Bonus": 0}])"; },
         "unusable map name"},
        {"map file missing", [](FakeResources& r) { r.files.erase("Data/MapText/m"); }, "not found"},
        {"map file not JSON", [](FakeResources& r) { useMap(r, "{\"MapID\": "); }, "cannot be loaded",
         "Data/MapText/m: "},
        {"a segment string that is not a-b",
         [](FakeResources& r) { useMap(r, replaced(kSound, R"("2-3"])", R"("2 - 3"])")); },
         "cannot be loaded", "straight segment 1 is not of the form a-b"},
        {"blue dot ids out of file order",
         [](FakeResources& r) {
             // The ids become 9, 1, 3. The closing brace in the patterns picks the blue dots,
             // because a black dot's id is followed by "Point". Unlike black dots, blue dots out
             // of order block play even when their ids are distinct.
             useMap(r, replaced(replaced(kSound, R"("y": 6, "id": 1})", R"("y": 6, "id": 9})"),
                                R"("y": 6, "id": 2})", R"("y": 6, "id": 1})"));
         },
         "blue dot at position 1 has id 9"},
        {"a black dot id twice",
         [](FakeResources& r) { useMap(r, replaced(kSound, R"("id": 2, "Point")", R"("id": 1, "Point")")); },
         "black dot at position 2 has id 1"},
        {"a dot off the board",
         [](FakeResources& r) {
             // The board is 11 cells wide, so x = 12 is the first column beyond it.
             useMap(r, replaced(kSound, R"({"x": 10, "y": 6, "id": 3})", R"({"x": 12, "y": 6, "id": 3})"));
         },
         "blue dot 3 at (12, 6) is off the board"},
        {"two dots in one cell",
         [](FakeResources& r) {
             useMap(r, replaced(kSound, R"({"x": 4, "y": 6, "id": 1)", R"({"x": 2, "y": 6, "id": 1)"));
         },
         "black dot 1 shares its cell with blue dot 1"},
        {"a segment to a dot the map lacks",
         [](FakeResources& r) { useMap(r, replaced(kSound, R"("2-3"])", R"("2-3", "3-9"])")); },
         "segment 3-9 names a blue dot that does not exist"},
        {"a black dot on blue dots that do not exist",
         [](FakeResources& r) { useMap(r, replaced(kSound, R"("Point": [2, 3])", R"("Point": [4, 5])")); },
         "black dot 2 has no valid Point pair (4, 5)"},
        {"a black dot with the converter's empty pair",
         [](FakeResources& r) { useMap(r, replaced(kSound, R"("Point": [2, 3])", R"("Point": [])")); },
         "black dot 2 has no valid Point pair (0, 0)"},
        {"a black dot on a pair that is no segment",
         [](FakeResources& r) { useMap(r, replaced(kSound, R"("Point": [2, 3])", R"("Point": [1, 3])")); },
         "black dot 2: its pair 1-3 is not a segment"},
        {"no segments",
         [](FakeResources& r) {
             // Both black dots are left without a usable pair as well, and the log line must still
             // contain the lack of segments.
             useMap(r, replaced(replaced(kSound, R"("1-2", "2-3")", ""), R"("Point": [1, 2])",
                                R"("Point": [])"));
         },
         "no straight segments between two blue dots"},
        {"a blue dot without a segment",
         [](FakeResources& r) {
             // Dropping 2-3 also leaves black dot 2 on a pair that is no segment; the case insists
             // on the unconnected blue dot.
             useMap(r, replaced(kSound, R"("StraightSegment": ["1-2", "2-3"])",
                                R"("StraightSegment": ["1-2"])"));
         },
         "blue dot 3 has no segment"},
        {"no complete stroke from dot 1",
         [](FakeResources& r) {
             // Dot 1 in the middle of the row: a stroke must start at an end.
             std::string map = replaced(kSound, R"({"x": 2, "y": 6, "id": 1}, {"x": 6, "y": 6, "id": 2})",
                                        R"({"x": 6, "y": 6, "id": 1}, {"x": 2, "y": 6, "id": 2})");
             // Swapping the places of dots 1 and 2 makes the row 2-1-3, so pairs and segments are
             // renamed to follow. The picture needs no change, as it draws every blue dot as '1'.
             // The map is thus well formed, and only the search for a stroke can refuse it: from
             // the middle, going to one end leaves the other out of reach.
             map = replaced(map, R"("Point": [1, 2])", R"("Point": [2, 1])");
             map = replaced(map, R"("Point": [2, 3])", R"("Point": [1, 3])");
             useMap(r, replaced(map, R"(["1-2", "2-3"])", R"(["2-1", "1-3"])"));
         },
         "NOT solvable from dot 1", "no complete stroke from blue dot 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeResources res = resourcesFor(c);
        const Loaded loaded = loadPlayable(res);
        EXPECT_FALSE(loaded.map);
        // Exactly one error, so a refusal is neither silent nor logged again by a second layer.
        EXPECT_EQ(loaded.errors, 1u) << loaded.log;
        const std::string said = validateSays(res);
        EXPECT_NE(said.find(c.finding), std::string::npos) << said;
        // The game's line names the same fault, in the reader's or the solver's words where theirs.
        EXPECT_NE(loaded.log.find(c.logged ? c.logged : c.finding), std::string::npos) << loaded.log;
    }
}

}  // namespace
}  // namespace dd
