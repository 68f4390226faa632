/*
 * Turns the catalogue's JSON text into entries, all or nothing: the first fault is logged with its
 * entry's position and ends the parse. Names are accepted here as plain strings; isSafeMapName is
 * a separate test, to be made before a name becomes part of a path.
 */
#include "levels/map_catalogue.h"

#include <cctype>

#include "levels/json_fields.h"
#include "platform/core/log.h"

namespace dd {

std::optional<std::vector<CatalogueEntry>> parseMapCatalogue(const std::string& text) {
    std::string fault;
    const auto parsed = parseJson(text, fault);
    if (!parsed || !parsed->is_array()) {
        log::error("level catalogue: " + (parsed ? "not a JSON array" : fault));
        return std::nullopt;
    }
    const Json& doc = *parsed;
    std::vector<CatalogueEntry> entries;
    entries.reserve(doc.size());
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const auto& item = doc[i];
        const std::string where = "level catalogue entry " + std::to_string(i);
        if (!item.is_object()) {
            log::error(where + ": not an object");
            return std::nullopt;
        }
        CatalogueEntry entry;
        // An absent key gives end(), so each iterator is compared with it before being
        // dereferenced.
        const auto id = item.find("ID");
        const auto nameId = item.find("NameID");
        const auto bonus = item.find("Bonus");
        const auto idValue = id != item.end() ? json_fields::asInt32(*id) : std::nullopt;
        if (!idValue) {
            log::error(where + ": \"ID\" missing or not an integer");
            return std::nullopt;
        }
        entry.id = *idValue;
        if (nameId == item.end() || !nameId->is_string()) {
            log::error(where + ": \"NameID\" missing or not a string");
            return std::nullopt;
        }
        entry.nameId = nameId->get<std::string>();
        if (bonus != item.end()) {
            const auto bonusValue = json_fields::asInt32(*bonus);
            if (!bonusValue) {
                log::error(where + ": \"Bonus\" is not an integer");
                return std::nullopt;
            }
            // The limits themselves are allowed: 1000 passes, 1001 rejects the whole catalogue.
            if (*bonusValue < -kMaxBonus || *bonusValue > kMaxBonus) {
                log::error(where + ": \"Bonus\" " + std::to_string(*bonusValue) + " is outside " +
                           std::to_string(-kMaxBonus) + ".." + std::to_string(kMaxBonus));
                return std::nullopt;
            }
            entry.bonus = *bonusValue;
        }
        // Repeated IDs are kept in file order, leaving the choice between them to the lookup.
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool isSafeMapName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name.front() == '.' || name.back() == '.') return false;
    char previous = '\0';
    for (const char c : name) {
        // std::isalnum is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes.
        const auto u = static_cast<unsigned char>(c);
        const bool plain = std::isalnum(u) || c == '_' || c == '-';
        if (!plain && c != '.') return false;
        // Dots may stand only singly between other characters: a.b passes, a..b fails.
        if (c == '.' && previous == '.') return false;
        previous = c;
    }
    return true;
}

}  // namespace dd
