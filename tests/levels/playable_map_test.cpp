/*
 * Tests the gate that a map passes before it is played: catalogue, file format and map rules must
 * all accept it. Each case starts from the same sound pair of texts, spoils one of them and checks
 * two things, whether a map comes back and how far the error count moved.
 */
#include "levels/playable_map.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "level_fixtures.h"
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

// Changes the first match and expects there to be one: if the words are absent, find gives npos
// and replace throws out_of_range. An edit to the sound map must keep the strings used by the
// cases in step.
std::string replaced(std::string text, const std::string& what, const std::string& with) {
    return text.replace(text.find(what), what.size(), with);
}

TEST(PlayableMap, OnlyAMapThatPassesEveryLevelCheckIsPlayedAndAFaultIsLoggedOnce) {
    // The sound map has five dots, three blue and two black. A bonus of 2 gives a two-dot stroke 1
    // + 2 + 2 = 5, still below 6, so the map is played; a bonus of 3 reaches 6 and is refused.
    const struct {
        const char* name;
        std::function<void(FakeResources&)> spoil;
        bool played;
    } cases[] = {
        {"sound", [](FakeResources&) {}, true},
        {"head start up to three short of the dots",
         [](FakeResources& r) { r.files["Data/MapData"] = R"([{"ID": 0, "NameID": "m", "Bonus": 2}])"; },
         true},
        {"no catalogue", [](FakeResources& r) { r.files.erase("Data/MapData"); }, false},
        {"catalogue not JSON", [](FakeResources& r) { r.files["Data/MapData"] = "[{"; }, false},
        {"no entry for the ID",
         [](FakeResources& r) { r.files["Data/MapData"] = R"([{"ID": 1, "NameID": "m", "Bonus": 0}])"; },
         false},
        {"negative bonus",
         [](FakeResources& r) { r.files["Data/MapData"] = R"([{"ID": 0, "NameID": "m", "Bonus": -2}])"; },
         false},
        {"head start that wins any stroke",
         [](FakeResources& r) { r.files["Data/MapData"] = R"([{"ID": 0, "NameID": "m", "Bonus": 3}])"; },
         false},
        {"bonus past any board",
         [](FakeResources& r) {
             r.files["Data/MapData"] = R"([{"ID": 0, "NameID": "m", "Bonus": 2147483647}])";
         },
         false},
        {"unsafe map name",
         [](FakeResources& r) { r.files["Data/MapData"] = R"([{"ID": 0, "NameID": "../m", "Bonus": 0}])"; },
         false},
        {"map file missing", [](FakeResources& r) { r.files.erase("Data/MapText/m"); }, false},
        {"map file not JSON", [](FakeResources& r) { r.files["Data/MapText/m"] = "{\"MapID\": "; }, false},
        {"map file with a key the format does not know",
         [](FakeResources& r) {
             r.files["Data/MapText/m"] =
                 replaced(kSound, R"("MapName": "Line",)", R"("MapName": "Line", "Extra": 1,)");
         },
         false},
        {"black dot on blue dots that do not exist",
         [](FakeResources& r) {
             // The text stays well formed, with a proper pair of integers, so the format check has
             // nothing to object to and the rules about dots must catch it.
             r.files["Data/MapText/m"] = replaced(kSound, R"("Point": [2, 3])", R"("Point": [4, 5])");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeResources res;
        // The sound texts go in before the spoiling step, which may then replace or erase them.
        res.files["Data/MapData"] = R"([{"ID": 0, "NameID": "m", "Bonus": 0}])";
        res.files["Data/MapText/m"] = kSound;
        c.spoil(res);
        // The counter keeps running across cases and tests, so the difference is what matters.
        const std::size_t errors = log::errorCount();
        const auto map = loadPlayableMap(3, 0, res.loader());
        EXPECT_EQ(map.has_value(), c.played);
        // One fault must add exactly one error, even though several checks in a row could each
        // report it.
        EXPECT_EQ(log::errorCount() - errors, c.played ? 0u : 1u);
        // With no map the fallback value makes this pass, so it tests just the played cases. Level
        // 3 differs from ID 0 to tell the two apart.
        EXPECT_EQ(map ? map->level : 3, 3) << "the record keeps the level index";
    }
}

}  // namespace
}  // namespace dd
