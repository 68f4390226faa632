/*
 * Feeds the map checks deliberately broken input and looks for the matching complaint. The main
 * table starts each case from a fresh square map, spoils it, redraws the grid picture unless the
 * case is about the picture, then asks validateMap for the message and mapFindings for its
 * severity. Two further tables treat the raw JSON shape and the level catalogue in the same way.
 * Cases match on a piece of the message, so rewording one in the validator means changing its row
 * here, and side faults of the same edit are tolerated.
 */
#include "levels/map_validator.h"

#include <algorithm>
#include <climits>
#include <functional>

#include <gtest/gtest.h>

#include "level_fixtures.h"

namespace dd {
namespace {

using test::FakeResources;
using test::makeMap;

// A square of four blue dots with two black dots on its lower and right sides.
MapData squareMap() {
    // Black dot 2 names its pair as 3, 2 while the segment is listed as 2-3, so accepting this map
    // also shows that the order within a pair does not matter.
    auto map = makeMap({{2, 2, 1}, {6, 2, 2}, {6, 6, 3}, {2, 6, 4}}, {{4, 2, 1, {1, 2}}, {6, 4, 2, {3, 2}}},
                       {{1, 2}, {2, 3}, {3, 4}, {4, 1}});
    map.mapText = buildMapText(map);
    return map;
}

// A substring match against each fault, so a case passes even when its edit causes further faults.
bool mentions(const std::vector<std::string>& faults, const std::string& word) {
    for (const auto& f : faults)
        if (f.find(word) != std::string::npos) return true;
    return false;
}

// An empty list gives an empty string, so comparing with "" asserts that there are no faults and
// prints them when there are.
std::string join(const std::vector<std::string>& faults) {
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    return all;
}

TEST(MapValidator, GridPictureListsRowsFromTheBottom) {
    const auto map = makeMap({{1, 1, 1}, {11, 11, 2}}, {{3, 1, 1, {1, 2}}}, {});
    const std::string empty = "...........-";
    std::string expected = "1.2........-";
    // Each row is 11 cells and a closing '-', so nine empty rows between the two drawn ones make
    // 11 * 12 = 132 characters.
    for (int row = 2; row <= 10; ++row) expected += empty;
    expected += "..........1-";
    EXPECT_EQ(buildMapText(map), expected);
}

TEST(MapValidator, AcceptsAWellFormedMap) {
    EXPECT_EQ(join(validateMap(squareMap())), "");
}

TEST(MapValidator, NamesEachKindOfFault) {
    const struct {
        const char* fault;
        std::function<void(MapData&)> spoil;
        bool keepText;  // leave the grid picture as it was, to test that it is compared
        // Black dot ids show why the level is tested apart from the text: id 5 in second place is
        // merely out of order, while a second id 1 is a duplicate and blocks play.
        FindingLevel level;
    } cases[] = {
        {"has id", [](MapData& m) { std::swap(m.listBlueDot[0].id, m.listBlueDot[1].id); }, false,
         FindingLevel::BlocksPlay},
        {"black dot at position 2 has id", [](MapData& m) { m.listBlackDot[1].id = 5; }, false,
         FindingLevel::DesignerFix},
        {"off the board", [](MapData& m) { m.listBlueDot[3].y = 12; }, false, FindingLevel::BlocksPlay},
        {"black dot at position 2 has id 1", [](MapData& m) { m.listBlackDot[1].id = 1; }, false,
         FindingLevel::BlocksPlay},
        // Far enough out that measuring dots against segment 1-2 would overflow.
        {"off the board",
         [](MapData& m) {
             m.listBlueDot[0] = {INT_MAX, INT_MAX, 1};
             m.listBlueDot[1] = {INT_MIN, INT_MIN, 2};
         },
         false, FindingLevel::BlocksPlay},
        {"shares its cell", [](MapData& m) { m.listBlackDot[0].x = 2; }, false, FindingLevel::BlocksPlay},
        {"does not exist",
         [](MapData& m) {
             // The square has blue dots 1 to 4, so the far end 9 names nothing.
             m.listStraightSegment.push_back({3, 9});
         },
         false, FindingLevel::BlocksPlay},
        {"to itself",
         [](MapData& m) {
             m.listStraightSegment.push_back({2, 2});
         },
         false, FindingLevel::DesignerFix},
        {"listed twice",
         [](MapData& m) {
             // The square already lists 1-2; the reversed form counts as the same segment.
             m.listStraightSegment.push_back({2, 1});
         },
         false, FindingLevel::DesignerFix},
        {"is not a segment",
         [](MapData& m) {
             // Takes away the segment under black dot 1. Blue dots 1 and 2 keep 4-1 and 2-3, so
             // neither is left without a segment.
             m.listStraightSegment.erase(m.listStraightSegment.begin());
             m.listStraightSegment.push_back({1, 3});
         },
         false, FindingLevel::BlocksPlay},
        {"no valid Point pair",
         [](MapData& m) {
             // The pair 0, 0 is also what an empty "Point" list in a map file turns into.
             m.listBlackDot[0].Point = {0, 0};
         },
         false, FindingLevel::BlocksPlay},
        {"does not lie between", [](MapData& m) { m.listBlackDot[0].y = 3; }, false,
         FindingLevel::DesignerFix},
        {"does not lie between",
         [](MapData& m) {
             // Segment 1-2 now runs from (2, 2) to (4, 2). The black dot at (6, 2) is on the same
             // line but past its end, so a test for collinearity alone would miss it.
             m.listBlueDot[1].x = 4;
             m.listBlackDot = {{6, 2, 1, {1, 2}}};
         },
         false, FindingLevel::DesignerFix},
        {"passes over blue dot 5",
         [](MapData& m) {
             // The diagonal 1-3 runs from (2, 2) to (6, 6), straight through dot 5 at (4, 4).
             // Segment 5-4 is there so that dot 5 is not reported as unconnected.
             m.listBlueDot.push_back({4, 4, 5});
             m.listStraightSegment.push_back({5, 4});
             m.listStraightSegment.push_back({1, 3});
         },
         false, FindingLevel::DesignerFix},
        {"passes over black dot 1",
         [](MapData& m) {
             // Segment 5-6 drops down x = 4 from y = 4 to y = 1 and crosses (4, 2), where black
             // dot 1 sits on segment 1-2.
             m.listBlueDot.push_back({4, 4, 5});
             m.listStraightSegment.push_back({5, 4});
             m.listBlueDot.push_back({4, 1, 6});
             m.listStraightSegment.push_back({5, 6});
         },
         false, FindingLevel::DesignerFix},
        {"grazes blue dot 5",
         [](MapData& m) {
             // Segment 6-3 runs from (1, 3) to (6, 6) and is at y = 4.8 when x = 4. It misses the
             // centre of dot 5 at (4, 5) by about 0.17 of a cell, hence "grazes" and not "passes
             // over".
             m.listBlueDot.push_back({4, 5, 5});
             m.listStraightSegment.push_back({5, 4});
             m.listBlueDot.push_back({1, 3, 6});
             m.listStraightSegment.push_back({6, 3});
         },
         false, FindingLevel::DesignerFix},
        {"has no segment",
         [](MapData& m) {
             m.listBlueDot.push_back({9, 9, 5});
         },
         false, FindingLevel::BlocksPlay},
        {"fewer than two blue dots",
         [](MapData& m) {
             m = makeMap({{2, 2, 1}}, {}, {{1, 1}});
         },
         false, FindingLevel::BlocksPlay},
        {"no straight segments",
         [](MapData& m) {
             // The black dots go as well, since their pairs would no longer be segments.
             m.listStraightSegment.clear();
             m.listBlackDot.clear();
         },
         false, FindingLevel::BlocksPlay},
        {"MapText has 131 characters", [](MapData& m) { m.mapText.pop_back(); }, true,
         FindingLevel::DesignerFix},
        {"MapText shows '.' at (2, 2)", [](MapData& m) { m.mapText[12 + 1] = '.'; }, true,
         FindingLevel::DesignerFix},
        {"does not end in '-'", [](MapData& m) { m.mapText[11] = '.'; }, true, FindingLevel::DesignerFix},
        {"MapText shows '2' at (4, 2)",
         [](MapData& m) {
             // The old picture still shows the moved blue dot at (2, 2) and the erased black dot
             // at (4, 2). The case expects the second of these, so a comparison that stopped at
             // the first mismatch in text order would fail it. The remaining black dot becomes id
             // 1 to stay in order.
             m.listBlueDot[0] = {2, 3, 1};
             m.listBlackDot.erase(m.listBlackDot.begin());
             m.listBlackDot[0].id = 1;
         },
         true, FindingLevel::DesignerFix},
        {"negative head start", [](MapData& m) { m.bonus = -1; }, false, FindingLevel::BlocksPlay},
        {"wins with any stroke", [](MapData& m) { m.bonus = 4; }, false, FindingLevel::DesignerFix},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        auto map = squareMap();
        c.spoil(map);
        // Without this, moving or adding a dot would also leave a picture that disagrees with the
        // map.
        if (!c.keepText) map.mapText = buildMapText(map);
        const auto faults = validateMap(map);
        EXPECT_TRUE(mentions(faults, c.fault)) << join(faults);
        const auto findings = mapFindings(map);
        // Takes the first finding that contains the text, so where several match, the level of the
        // earliest one is compared.
        const auto found = std::find_if(findings.begin(), findings.end(), [&](const MapFinding& f) {
            return f.text.find(c.fault) != std::string::npos;
        });
        // Must stop the test here, because the next line dereferences the iterator.
        ASSERT_NE(found, findings.end());
        EXPECT_EQ(found->level, c.level) << found->text;
    }
}

// The counterpart of the "wins with any stroke" case above, where a head start of 4 gives 1 + 4 +
// 2 = 7 and reaches the limit.
TEST(MapValidator, HeadStartJustBelowATrivialWinIsAllowed) {
    auto map = squareMap();
    map.bonus = 3;  // six dots: a two-dot stroke gives 1 + 3 + 2 = 6 < 7
    EXPECT_EQ(join(validateMap(map)), "");
}

TEST(MapValidator, FileFormatIsStrict) {
    // Segment 1-2 and the black dot's pair name a blue dot 2 that is not listed, and the picture
    // is empty. The format check still passes it: it looks at keys and types, not at whether the
    // map makes sense.
    const std::string good =
        R"({"MapID": 1, "MapName": "n", "MapText": "", "BlueDot": [{"x": 1, "y": 1, "id": 1}],
            "BlackDot": [{"x": 2, "y": 1, "id": 1, "Point": [1, 2]}], "StraightSegment": ["1-2"]})";
    EXPECT_EQ(join(checkMapFileFormat(good)), "");
    // Keys are matched by exact case, 1.0 is no integer despite its whole value, and blanks around
    // the dash of a segment are refused.
    const struct {
        const char* fault;
        std::string text;
    } cases[] = {
        {"not valid JSON", "{"},
        {"not a JSON object", "[1]"},
        {"\"BlackDot\" missing",
         R"({"MapID": 1, "MapName": "n", "MapText": "", "BlueDot": [], "StraightSegment": []})"},
        {"unknown key \"Mapname\"",
         R"({"MapID": 1, "MapName": "n", "Mapname": "", "MapText": "", "BlueDot": [], "BlackDot": [], "StraightSegment": []})"},
        {"unknown key \"ID\"",
         R"({"MapID": 1, "MapName": "n", "MapText": "", "BlueDot": [{"x": 1, "y": 1, "ID": 1}], "BlackDot": [], "StraightSegment": []})"},
        {"\"Point\" is not a pair",
         R"({"MapID": 1, "MapName": "n", "MapText": "", "BlueDot": [], "BlackDot": [{"x": 1, "y": 1, "id": 1, "Point": []}], "StraightSegment": []})"},
        {"\"x\" is not a 32-bit integer",
         R"({"MapID": 1, "MapName": "n", "MapText": "", "BlueDot": [{"x": 1.0, "y": 1, "id": 1}], "BlackDot": [], "StraightSegment": []})"},
        {"not of the form a-b",
         R"({"MapID": 1, "MapName": "n", "MapText": "", "BlueDot": [], "BlackDot": [], "StraightSegment": ["1 - 2"]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const auto faults = checkMapFileFormat(c.text);
        EXPECT_TRUE(mentions(faults, c.fault)) << join(faults);
    }
}

TEST(MapValidator, CatalogueMustCoverEveryIdOnceWithExistingFiles) {
    FakeResources res;
    std::vector<CatalogueEntry> entries;
    // Entries are pushed in ID order, so index and ID are equal; the cases below rely on this when
    // they edit e[5] or erase at offset 12. A file holding just "{}" is enough, as the catalogue
    // check does not judge map contents.
    for (int id = 0; id <= kLastMapId; ++id) {
        entries.push_back({id, "m" + std::to_string(id), 0});
        res.files["Data/MapText/m" + std::to_string(id)] = "{}";
    }
    EXPECT_EQ(join(validateCatalogue(entries, res.loader())), "");

    const struct {
        const char* fault;
        std::function<void(std::vector<CatalogueEntry>&)> spoil;
    } cases[] = {
        {"no entry for ID 12", [](auto& e) { e.erase(e.begin() + 12); }},
        {"lists ID 3 2 times",
         [](auto& e) {
             // Reuses the name of an existing file, so the repeated ID is not mixed up with a
             // missing file.
             e.push_back({3, "m4", 0});
         }},
        {"outside 0..152",
         [](auto& e) {
             e.push_back({kLastMapId + 1, "m1", 0});
         }},
        {"negative bonus", [](auto& e) { e[5].bonus = -2; }},
        {"not found", [](auto& e) { e[7].nameId = "missing"; }},
        {"unusable map name", [](auto& e) { e[8].nameId = "../m8"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case spoils its own copy; the intact list and the fake files are shared by all of
        // them.
        auto spoilt = entries;
        c.spoil(spoilt);
        const auto faults = validateCatalogue(spoilt, res.loader());
        EXPECT_TRUE(mentions(faults, c.fault)) << join(faults);
    }
}

TEST(MapValidator, MapNamesStayInsideTheMapFolder) {
    for (const char* good : {"Map_01_Line", "level-2", "a.b", "X"}) EXPECT_TRUE(isSafeMapName(good)) << good;
    // Dots are allowed singly and inside a name, as in "a.b" above, but not at either end or
    // doubled. Separators, blanks, colons, non-ASCII bytes and the empty name are refused.
    for (const char* bad :
         {"", "..", "../x", "a/b", "a\\b", ".hidden", "a..b", "name.", "a b", "C:x", "\xc3\xa9"})
        EXPECT_FALSE(isSafeMapName(bad)) << bad;
}

}  // namespace
}  // namespace dd
