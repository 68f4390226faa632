// The save's "AnalyticsData" record as a finished video reads and rewrites it.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "config/save_game.h"
#include "fuzz_support.h"
#include "platform/core/json.h"
#include "platform/headless/test_world.h"

namespace {

// Builds one world on the first input and hands the same save component to each later one, so
// state outside the overwritten record carries over between inputs.
dd::SaveGame& save() {
    static const auto world = [] {
        // Comes before the world is made, because TMPDIR has to be set by the time the world picks
        // its temporary folder.
        dd::fuzz::keepScratchInMemory();
        return std::make_unique<dd::headless::TestWorld>();
    }();
    static dd::SaveGame& game = world->world().createObject("SaveGame").addComponent<dd::SaveGame>();
    return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dd::SaveGame& game = save();
    const std::string stored = dd::fuzz::text(data, size);
    // Replaces the record left by the previous input, so the expected count depends on this input
    // alone.
    game.setKey(stored, "AnalyticsData");
    game.addAnalyticsData("RewardDone", 1, false);
    // Whatever was stored before, the record written back is one the next reader accepts, and its
    // counter went up by one (saturated) or started again at one.
    std::string fault;
    const auto record = dd::parseJson(game.getKey("AnalyticsData").value_or(""), fault);
    dd::fuzz::require(record && record->is_object(), "the rewritten record is a JSON object");
    const auto counter = record->find("RewardDone");
    dd::fuzz::require(counter != record->end() && counter->is_number_integer(), "the counter is an integer");
    const auto before = dd::parseJson(stored, fault);
    // The record's end only fills the other branch with the same iterator type; the is_object test
    // below keeps it from being compared with iterators of another value.
    const auto old = before && before->is_object() ? before->find("RewardDone") : record->end();
    long long expected = 1;
    if (before && before->is_object() && old != before->end() && old->is_number_integer()) {
        // An unsigned value above LLONG_MAX would wrap negative as long long, so
        // 9223372036854775808 counts as LLONG_MAX.
        const bool tooBig = old->is_number_unsigned() && old->get<unsigned long long>() > LLONG_MAX;
        const long long value = tooBig ? LLONG_MAX : old->get<long long>();
        // A stored 4 expects 5 and -1 expects 0; LLONG_MAX stays put, as adding one would
        // overflow.
        expected = value == LLONG_MAX ? LLONG_MAX : value + 1;
    }
    dd::fuzz::require(counter->is_number_unsigned() ? counter->get<unsigned long long>() <= LLONG_MAX &&
                                                          counter->get<long long>() == expected
                                                    : counter->get<long long>() == expected,
                      "the counter went up by one, saturated, or started at one");
    return 0;
}
