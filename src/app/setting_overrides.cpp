/*
 * Takes the overrides in order, looks up what each key holds now and lets that value's JSON kind
 * decide how the text is read. Each value is written before the next key is looked up, so a
 * repeated key ends with its last text.
 */
#include "app/setting_overrides.h"

#include <cmath>

#include "platform/core/parse_number.h"
#include "platform/resources/settings.h"

namespace dd {

bool applySettingOverrides(Settings& settings,
                           const std::vector<std::pair<std::string, std::string>>& overrides,
                           std::string& error) {
    for (const auto& [key, text] : overrides) {
        const std::optional<Json> current = settings.get(key);
        if (!current) {
            error = "--set: there is no setting \"" + key + "\"";
            return false;
        }
        if (current->is_number()) {
            const std::optional<double> number = parseDecimal(text);
            // A parsed infinity or NaN is refused like unreadable text, so a numeric setting stays
            // finite.
            if (!number || !std::isfinite(*number)) {
                error = "--set: \"" + key + "\" takes a number";
                return false;
            }
            settings.set(key, *number);
        } else if (current->is_boolean()) {
            // Exact spellings only: "True" or "1" is refused.
            if (text != "true" && text != "false") {
                error = "--set: \"" + key + "\" takes true or false";
                return false;
            }
            settings.set(key, text == "true");
        } else if (current->is_string()) {
            // Any text passes here, even an empty one.
            settings.set(key, text);
        } else {
            error = "--set: \"" + key + "\" is a group of settings, not one value";
            return false;
        }
    }
    return true;
}

}  // namespace dd
