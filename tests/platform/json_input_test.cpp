// JSON we read from files and from the save is bounded before anything recursive touches it: a
// hostile document (nested 100,000 deep, or huge) is refused with a reason, and every reader keeps its
// default instead of overflowing the stack.
#include "platform/core/json.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/save_game.h"
#include "levels/map_catalogue.h"
#include "levels/map_data.h"
#include "levels/map_validator.h"
#include "platform/animation/animation_system.h"
#include "platform/headless/test_world.h"
#include "platform/resources/resources.h"
#include "platform/resources/settings.h"
#include "platform/temp_assets.h"

namespace dd {
namespace {

// Depth 3 gives [[[]]], which is valid JSON with nothing in the innermost array.
std::string nestedArrays(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// Depth 2 gives {"a":{"a":1}}. The number in the middle is needed because a key must have a value.
std::string nestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"a":)";
    return text + "1" + std::string(static_cast<std::size_t>(depth), '}');
}

// Far above the limit of 64: the arrays come to 200,000 characters and the objects to 600,001.
constexpr int kHostileDepth = 100000;

TEST(JsonInput, DepthAndSizeAreBoundedBeforeParsing) {
    // The brackets are 1000 deep but sit inside a string, so a depth count that ignores quotes
    // would refuse a document that is only one level deep.
    const std::string manyBracketsInAString = "[\"" + nestedArrays(1000) + "\"]";
    const std::string escapedQuoteKeepsTheString =
        R"(["\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["])";
    // Builds an array of 50,001 empty arrays. It has many brackets but a depth of 2, so it fails
    // if opening brackets are counted without taking the closing ones off again.
    std::string wide = "[[]";
    for (int i = 0; i < 50000; ++i) wide += ",[]";
    wide += "]";
    struct Case {
        const char* name;
        std::string text;
        const char* fault;  // part of the reason; empty when the text parses
    } cases[] = {
        {"as deep as allowed", nestedArrays(kMaxJsonDepth), ""},
        {"one level too deep", nestedArrays(kMaxJsonDepth + 1), "nested deeper than 64"},
        {"objects too deep", nestedObjects(kMaxJsonDepth + 1), "nested deeper than 64"},
        {"hostile arrays", nestedArrays(kHostileDepth), "nested deeper"},
        {"hostile objects", nestedObjects(kHostileDepth), "nested deeper"},
        {"brackets inside a string", manyBracketsInAString, ""},
        {"an escaped quote does not end the string", escapedQuoteKeepsTheString, ""},
        {"wide but shallow", wide, ""},
        {"too big", "\"" + std::string(kMaxJsonBytes, 'x') + "\"", "larger than"},
        {"unbalanced closes", "]]]]", "not valid JSON"},
        {"truncated", R"({"BlueDot": [)", "not valid JSON"},
    };
    // The cases sit on both sides of each rule: 64 levels parse and 65 do not, and the quotes push
    // the big string two bytes over the size limit. Unbalanced closes never get deep, so they must
    // be refused as invalid JSON and not for their nesting.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string fault;
        const auto doc = parseJson(c.text, fault);
        EXPECT_EQ(doc.has_value(), std::string(c.fault).empty());
        // Searching for an empty string always succeeds, so for texts that parse this line checks
        // nothing and the has_value comparison above decides.
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
}

TEST(JsonInput, EveryReaderRefusesHostileNestingAndKeepsItsDefault) {
    // Each reader is given the text and says whether it kept its default.
    using Reader = std::function<bool(const std::string& text)>;
    // Turns a check on a world into a Reader. The text is written before the world is built on
    // that folder, and the folder lives until the check has returned, so a file that is read late
    // is still there.
    const auto inAssets = [](const char* file, std::function<bool(World&)> keptDefault) {
        return [file, keptDefault](const std::string& text) {
            test::TempDir assets;
            test::writeText(assets.path() / file, text);
            headless::TestWorld tw(test::withAssets(assets.path()));
            return keptDefault(tw.world());
        };
    };
    // The field refused returns true when the reader turned the text down and kept its default,
    // whatever form that default takes.
    struct Case {
        const char* name;
        Reader refused;
    } cases[] = {
        {"map file", [](const std::string& t) { return !parseMapFile(t, "Data/MapText/Deep"); }},
        {"map file format check",
         [](const std::string& t) {
             const auto faults = checkMapFileFormat(t);
             // Exactly one fault is expected: after the nesting is refused there is no parsed
             // document left to find more faults in.
             return faults.size() == 1 && faults[0].find("nested deeper") != std::string::npos;
         }},
        {"level catalogue", [](const std::string& t) { return !parseMapCatalogue(t); }},
        {"settings file",
         inAssets("Config/settings.json",
                  [](World& w) { return Settings::of(w).getString("timePage", "x") == "x"; })},
        {"animation file",
         inAssets("Animations/Archer.json",
                  [](World& w) { return !w.system<AnimationSystem>().controller("Animations/Archer"); })},
        {"stored analytics record",
         [](const std::string& t) {
             headless::TestWorld tw;
             SaveGame& save = tw.world().createObject("SaveGame").addComponent<SaveGame>();
             save.setKey(t, "AnalyticsData");
             save.addAnalyticsData("RewardDone", 1, false);
             // The record holds just the new entry, so the unreadable text was dropped and
             // counting began from an empty record. Adding to it must neither fail nor keep the
             // old text.
             return save.getKey("AnalyticsData") == R"({"RewardDone":1})";
         }},
    };
    for (const Case& c : cases) {
        for (const std::string& text : {nestedArrays(kHostileDepth), nestedObjects(kHostileDepth)}) {
            // Two characters are enough to tell arrays from objects and keep the huge text out of
            // the failure message.
            SCOPED_TRACE(std::string(c.name) + ", " + text.substr(0, 2));
            EXPECT_TRUE(c.refused(text));
        }
    }
}

}  // namespace
}  // namespace dd
