#include "app/setting_overrides.h"

#include <charconv>
#include <cmath>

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
            double number = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, number);
            if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(number)) {
                error = "--set: \"" + key + "\" takes a number";
                return false;
            }
            settings.set(key, number);
        } else if (current->is_boolean()) {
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

}  // namespace dd
