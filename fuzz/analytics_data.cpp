// The save's "AnalyticsData" record as a finished video reads and rewrites it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "config/save_game.h"
#include "fuzz_support.h"
#include "platform/core/json.h"
#include "platform/headless/test_world.h"

namespace {

dd::SaveGame& save() {
    static const auto world = [] {
        dd::fuzz::keepScratchInMemory();
        return std::make_unique<dd::headless::TestWorld>();
    }();
    static dd::SaveGame& game = world->world().createObject("SaveGame").addComponent<dd::SaveGame>();
    return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dd::SaveGame& game = save();
    game.setKey(dd::fuzz::text(data, size), "AnalyticsData");
    game.addAnalyticsData("RewardDone", 1, false);
    // Whatever was stored before, the record written back is one the next reader accepts.
    std::string fault;
    const auto record = dd::parseJson(game.getKey("AnalyticsData").value_or(""), fault);
    dd::fuzz::require(record && record->is_object(), "the rewritten record is a JSON object");
    const auto counter = record->find("RewardDone");
    dd::fuzz::require(
        counter != record->end() && counter->is_number_integer() && counter->get<long long>() >= 1,
        "the counter just added to is a positive integer");
    return 0;
}
