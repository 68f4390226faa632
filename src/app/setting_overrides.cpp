/*
 * Turns KEY=VALUE text into typed settings. Pairs from a page's address can first go through
 * addressSafeOverrides, which keeps the permitted ones; applySettingOverrides then lets each
 * setting's present kind decide how its text is read. isLoopbackOrigin helps the caller choose
 * whether that filter applies.
 */
#include "app/setting_overrides.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/parse_number.h"
#include "platform/resources/settings.h"

namespace dd {

bool applySettingOverrides(Settings& settings,
                           const std::vector<std::pair<std::string, std::string>>& overrides,
                           std::string& error) {
    // Pairs apply in order, so for a key given twice the later value stands.
    for (const auto& [key, text] : overrides) {
        const std::optional<Json> current = settings.get(key);
        if (!current) {
            error = "--set: there is no setting \"" + key + "\"";
            return false;
        }
        if (current->is_number()) {
            const std::optional<double> number = parseDecimal(text);
            // Infinity and NaN are refused like unreadable text, so only finite numbers are
            // stored.
            if (!number || !std::isfinite(*number)) {
                error = "--set: \"" + key + "\" takes a number";
                return false;
            }
            settings.set(key, *number);
        } else if (current->is_boolean()) {
            // Only these exact lowercase words count: "True" or "1" is an error.
            if (text != "true" && text != "false") {
                error = "--set: \"" + key + "\" takes true or false";
                return false;
            }
            settings.set(key, text == "true");
        } else if (current->is_string()) {
            settings.set(key, text);
        } else {
            error = "--set: \"" + key + "\" is a group of settings, not one value";
            return false;
        }
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> addressSafeOverrides(
    const std::vector<std::pair<std::string, std::string>>& asked, std::string_view pageOrigin) {
    std::vector<std::pair<std::string, std::string>> kept;
    for (const auto& [key, value] : asked) {
        // A refused pair is dropped and the loop goes on, whereas applySettingOverrides stops at
        // its first bad pair.
        if (addressMaySet(key, value, pageOrigin)) {
            kept.emplace_back(key, value);
        } else {
            log::warn("the page address may not set \"" + key + "\" to that value; it is left as built");
        }
    }
    return kept;
}

bool isLoopbackOrigin(std::string_view origin) {
    const std::string normal = originOf(origin);
    for (std::string_view scheme : {"http://", "https://"})
        for (std::string_view host : {"127.0.0.1", "localhost", "[::1]"}) {
            const std::string bare = std::string(scheme) + std::string(host);
            // The colon ends the host name: localhost:8080 matches, but localhost.example does
            // not.
            if (normal == bare || normal.starts_with(bare + ":")) return true;
        }
    return false;
}

}  // namespace dd
