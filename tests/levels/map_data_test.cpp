/*
 * Checks the path from a level index to a map record: the index becomes a catalogue id, the
 * catalogue entry with that id gives a file name, and the text under that name is parsed into dots
 * and segments. The texts sit in an in-memory store whose loader notes each path asked for, so a
 * test can check what was read, and in what order, as well as what came back. Optional parts that
 * are left out get defaults, while malformed content gives no record and an error on stderr.
 */
#include "levels/map_data.h"

#include <gtest/gtest.h>

#include "level_fixtures.h"

namespace dd {
namespace {

using test::FakeResources;

// Both arguments are pasted in as they stand, so `segments` has to be a JSON array and `name` must
// need no escaping. The second blue dot lists its keys in another order than the first, which
// makes every test using this text also check that fields are found by key and not by position.
std::string mapFile(const std::string& name, const std::string& segments = R"(["1-2"])") {
    return R"({"MapID": 7, "MapName": ")" + name +
           R"(", "MapText": "", "BlueDot": [{"x": 2, "y": 3, "id": 1}, {"id": 2, "y": 3, "x": 6}],
              "BlackDot": [{"x": 4, "y": 3, "id": 1, "Point": [2, 1]}], "StraightSegment": )" +
           segments + "}";
}

// The record keeps the level it was asked for even when the id was clamped: level last + 200 loads
// the map with id last, yet its `level` stays last + 200. Level -3 likewise loads id 0 and stays
// -3.
TEST(MapData, LevelIndexPicksClampedCatalogueIdAndKeepsTheIndex) {
    FakeResources res;
    const int last = kLastMapId;
    // Just three ids are listed, the first and the last two, and they must differ, so this needs a
    // kLastMapId of at least 2. Each entry has its own name and bonus, so picking the wrong one
    // shows in both.
    res.files["Data/MapData"] = R"([{"ID": 0, "NameID": "a", "Bonus": 0}, {"ID": )" +
                                std::to_string(last - 1) + R"(, "NameID": "b", "Bonus": 1}, {"ID": )" +
                                std::to_string(last) + R"(, "NameID": "c", "Bonus": 2}])";
    res.files["Data/MapText/a"] = mapFile("A");
    res.files["Data/MapText/b"] = mapFile("B");
    res.files["Data/MapText/c"] = mapFile("C");

    const struct {
        int level;
        int id;
        const char* name;
        int bonus;
    } cases[] = {{0, 0, "A", 0},           {last - 1, last - 1, "B", 1}, {last, last, "C", 2},
                 {last + 1, last, "C", 2}, {last + 200, last, "C", 2},   {-3, 0, "A", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(mapIdForLevel(c.level), c.id);
        const auto map = loadMapData(c.level, mapIdForLevel(c.level), res.loader());
        // The lines below dereference the record, so the test has to stop here if there is none.
        ASSERT_TRUE(map);
        EXPECT_EQ(map->level, c.level);
        EXPECT_EQ(map->mapName, c.name);
        EXPECT_EQ(map->bonus, c.bonus);
    }
}

// The level (9), the catalogue id (3) and the file's own MapID (7) all differ, so a mix-up between
// them cannot pass. The record's mapId comes from the map file and its bonus from the catalogue.
TEST(MapData, ReadsEveryFieldInFileOrder) {
    FakeResources res;
    res.files["Data/MapData"] = R"([{"ID": 3, "NameID": "m", "Bonus": 4}])";
    res.files["Data/MapText/m"] = mapFile("House", R"(["1-2", "2-1"])");
    const auto map = loadMapData(9, 3, res.loader());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->mapId, 7);
    EXPECT_EQ(map->bonus, 4);
    EXPECT_EQ(map->listBlueDot, (std::vector<BlueDot>{{2, 3, 1}, {6, 3, 2}}));
    EXPECT_EQ(map->listBlackDot, (std::vector<BlackDot>{{4, 3, 1, {2, 1}}}));
    // Loading neither sorts nor drops anything: "2-1" stays {2, 1} and is kept beside "1-2",
    // though both join the same dots.
    EXPECT_EQ(map->listStraightSegment, (std::vector<StraightSegment>{{1, 2}, {2, 1}}));
    // The catalogue has to come first, since the second path is built from the NameID found in it.
    EXPECT_EQ(res.requested, (std::vector<std::string>{"Data/MapData", "Data/MapText/m"}));
}

// ID 5 is listed twice, with another entry between. Name and bonus must both come from the later
// one, so the test would also notice a record blended from the two.
TEST(MapData, RepeatedIdsLetTheLastEntryWin) {
    FakeResources res;
    res.files["Data/MapData"] =
        R"([{"ID": 5, "NameID": "first", "Bonus": 1}, {"ID": 6, "NameID": "other", "Bonus": 0},
            {"ID": 5, "NameID": "second", "Bonus": 3}])";
    res.files["Data/MapText/first"] = mapFile("First");
    res.files["Data/MapText/second"] = mapFile("Second");
    const auto map = loadMapData(5, 5, res.loader());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->mapName, "Second");
    EXPECT_EQ(map->bonus, 3);
}

TEST(MapData, MissingIdGivesNoRecordAndReadsNoMap) {
    FakeResources res;
    res.files["Data/MapData"] = R"([{"ID": 1, "NameID": "m", "Bonus": 0}])";
    // The map file of ID 1 is present, so falling back on another entry would give a record and a
    // second request, and both checks would fail.
    res.files["Data/MapText/m"] = mapFile("M");
    EXPECT_FALSE(loadMapData(2, 2, res.loader()));
    EXPECT_EQ(res.requested, (std::vector<std::string>{"Data/MapData"}));
}

// The two numbers keep the order of the text, while joins() accepts them either way round. A
// leading zero is allowed and read as decimal, so "03-7" gives 3 and 7.
TEST(MapData, SegmentStringsReadInEitherOrder) {
    const struct {
        const char* text;
        int a, b;
    } good[] = {{"3-7", 3, 7}, {"7-3", 7, 3}, {"12-1", 12, 1}, {"03-7", 3, 7}};
    for (const auto& c : good) {
        SCOPED_TRACE(c.text);
        const auto s = parseSegment(c.text);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->a, c.a);
        EXPECT_EQ(s->b, c.b);
        EXPECT_TRUE(s->joins(c.a, c.b));
        EXPECT_TRUE(s->joins(c.b, c.a));
    }
    // The whole text must be digits, one hyphen, digits: signs, spaces, a missing half or a third
    // number are refused, as is 99999999999, which does not fit a 32-bit int. The last entry has a
    // UTF-8 en dash for the hyphen. Its literal is split because a hex escape takes in every hex
    // digit that follows, so a 7 written straight after \x93 would become part of it.
    for (const char* bad :
         {"", "3", "3-", "-7", "3--7", "3-7-9", " 3-7", "3-7 ", "+3-7", "3-+7", "a-b", "3_7", "99999999999-1",
          "3\xe2\x80\x93"
          "7"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseSegment(bad));
    }
}

TEST(MapData, MissingSectionsGiveEmptyLists) {
    const struct {
        const char* text;
        std::size_t blue, black, segments;
    } cases[] = {
        {R"({"MapID": 1, "MapName": "n", "MapText": ""})", 0, 0, 0},
        {R"({"BlueDot": [{"x": 1, "y": 1, "id": 1}, {"x": 3, "y": 1, "id": 2}], "StraightSegment": ["1-2"]})",
         2, 0, 1},
        {R"({"BlueDot": [{"x": 1, "y": 1, "id": 1}], "BlackDot": []})", 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FakeResources res;
        // The entry has no Bonus, which must read as 0 and not as an error.
        res.files["Data/MapData"] = R"([{"ID": 0, "NameID": "m"}])";
        res.files["Data/MapText/m"] = c.text;
        const auto map = loadMapData(0, 0, res.loader());
        ASSERT_TRUE(map);
        EXPECT_EQ(map->listBlueDot.size(), c.blue);
        EXPECT_EQ(map->listBlackDot.size(), c.black);
        EXPECT_EQ(map->listStraightSegment.size(), c.segments);
        EXPECT_EQ(map->bonus, 0);
    }
}

// A black dot whose Point is absent or an empty array still loads, with the pair {0, 0}. Other
// wrong shapes, such as three numbers or an object, are refused in the malformed cases below.
TEST(MapData, BlackDotWithoutPointKeepsAPairNoDotAnswersTo) {
    for (const char* point : {"", R"(, "Point": [])"}) {
        const auto map =
            parseMapFile(std::string(R"({"BlackDot": [{"x": 2, "y": 2, "id": 1)") + point + "}]}", "m");
        ASSERT_TRUE(map);
        ASSERT_EQ(map->listBlackDot.size(), 1u);
        EXPECT_EQ(map->listBlackDot[0].Point, (std::pair<int, int>{0, 0}));
    }
}

// Each row spoils one of the two files and leaves the other good or, for a missing file, absent
// from the store. The spoiled maps hold just the faulty section, which is enough because absent
// sections are accepted. 2147483647 still fits a 32-bit int, so that bonus has to fail a range
// check and not the integer parse, whereas 3000000000 for x does not fit at all.
TEST(MapData, MalformedFilesGiveNoRecordAndALogLine) {
    const std::string goodCatalogue = R"([{"ID": 0, "NameID": "m", "Bonus": 0}])";
    const std::string goodMap = mapFile("M");
    const struct {
        const char* what;
        std::optional<std::string> catalogue;
        std::optional<std::string> map;
    } cases[] = {
        {"no catalogue", std::nullopt, goodMap},
        {"catalogue not JSON", std::string("[{\"ID\": 0,"), goodMap},
        {"catalogue not an array", std::string(R"({"ID": 0, "NameID": "m"})"), goodMap},
        {"entry not an object", std::string("[3]"), goodMap},
        {"ID as text", std::string(R"([{"ID": "0", "NameID": "m"}])"), goodMap},
        {"ID missing", std::string(R"([{"NameID": "m"}])"), goodMap},
        {"NameID a number", std::string(R"([{"ID": 0, "NameID": 4}])"), goodMap},
        {"Bonus a fraction", std::string(R"([{"ID": 0, "NameID": "m", "Bonus": 1.5}])"), goodMap},
        {"Bonus past any board", std::string(R"([{"ID": 0, "NameID": "m", "Bonus": 2147483647}])"), goodMap},
        {"Bonus below any board", std::string(R"([{"ID": 0, "NameID": "m", "Bonus": -1001}])"), goodMap},
        {"NameID leaves the folder", std::string(R"([{"ID": 0, "NameID": "../../save"}])"), goodMap},
        {"NameID empty", std::string(R"([{"ID": 0, "NameID": ""}])"), goodMap},
        {"no map file", goodCatalogue, std::nullopt},
        {"map not JSON", goodCatalogue, std::string("{\"BlueDot\": [")},
        {"map an array", goodCatalogue, std::string("[]")},
        {"MapID as text", goodCatalogue, std::string(R"({"MapID": "1"})")},
        {"MapName a number", goodCatalogue, std::string(R"({"MapName": 5})")},
        {"BlueDot an object", goodCatalogue, std::string(R"({"BlueDot": {"x": 1}})")},
        {"blue x as text", goodCatalogue, std::string(R"({"BlueDot": [{"x": "1", "y": 1, "id": 1}]})")},
        {"blue id missing", goodCatalogue, std::string(R"({"BlueDot": [{"x": 1, "y": 1}]})")},
        {"blue y a fraction", goodCatalogue, std::string(R"({"BlueDot": [{"x": 1, "y": 1.5, "id": 1}]})")},
        {"blue x too large", goodCatalogue,
         std::string(R"({"BlueDot": [{"x": 3000000000, "y": 1, "id": 1}]})")},
        {"blue x a boolean", goodCatalogue, std::string(R"({"BlueDot": [{"x": true, "y": 1, "id": 1}]})")},
        {"blue dot not an object", goodCatalogue, std::string(R"({"BlueDot": [[1, 1, 1]]})")},
        {"Point of three", goodCatalogue,
         std::string(R"({"BlackDot": [{"x": 1, "y": 1, "id": 1, "Point": [1, 2, 3]}]})")},
        {"Point of text", goodCatalogue,
         std::string(R"({"BlackDot": [{"x": 1, "y": 1, "id": 1, "Point": ["1", "2"]}]})")},
        {"Point an object", goodCatalogue,
         std::string(R"({"BlackDot": [{"x": 1, "y": 1, "id": 1, "Point": {"a": 1}}]})")},
        {"segment with underscore", goodCatalogue, std::string(R"({"StraightSegment": ["1_2"]})")},
        {"segment a number", goodCatalogue, std::string(R"({"StraightSegment": [12]})")},
        {"segment of three", goodCatalogue, std::string(R"({"StraightSegment": ["1-2-3"]})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeResources res;
        if (c.catalogue) res.files["Data/MapData"] = *c.catalogue;
        if (c.map) res.files["Data/MapText/m"] = *c.map;
        // Capture has to surround the load alone and be ended before the checks, because a failed
        // check prints its own text and gtest allows one stderr capture at a time.
        testing::internal::CaptureStderr();
        const auto map = loadMapData(0, 0, res.loader());
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(map);
        EXPECT_NE(log.find("error"), std::string::npos) << log;
        // NameID becomes part of a path, so "../../save" has to be turned down before the loader
        // is called with it; a missing record alone would not prove that.
        for (const auto& path : res.requested) EXPECT_EQ(path.find(".."), std::string::npos) << path;
    }
}

TEST(MapData, ALoaderThatThrowsDoesNotEscape) {
    // This throws on the first request, the one for the catalogue. The load has to turn the
    // exception into an empty result and put its text in the log.
    const TextLoader throwing = [](const std::string&) -> std::optional<std::string> {
        throw std::runtime_error("disk gone");
    };
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadMapData(0, 0, throwing));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("disk gone"), std::string::npos);
}

}  // namespace
}  // namespace dd
