// The level catalogue as the game reads it: parsed, then every entry checked against the shipped map
// files, as the level tool and the match controller do.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "levels/map_catalogue.h"
#include "levels/map_data.h"
#include "levels/map_validator.h"
#include "platform/resources/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const dd::Resources shipped(DOTDUEL_SOURCE_ASSETS);
    const auto entries = dd::parseMapCatalogue(dd::fuzz::text(data, size));
    if (!entries) return 0;
    for (const dd::CatalogueEntry& entry : *entries)
        dd::fuzz::require(entry.bonus >= -dd::kMaxBonus && entry.bonus <= dd::kMaxBonus,
                          "a catalogue head start stays within its bound");
    dd::validateCatalogue(*entries, [](const std::string& path) { return shipped.loadText(path); });
    return 0;
}
