#include "platform/resources/settings.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/resources/resources.h"

namespace dd {

namespace {
constexpr const char* kSettingsPath = "Config/settings";

// What a page's address may set whatever the value. storePage, the ad networks' and the analytics'
// identities stay out: a link must not choose where the game sends the player or what it reports.
constexpr std::string_view kAddressSafe[] = {"timePageTimeoutSeconds"};
// What it may set to an address on the page's own origin.
constexpr std::string_view kAddressSafeOnOwnOrigin[] = {"timePage"};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

std::string originOf(std::string_view url) {
    const std::size_t colon = url.find("://");
    if (colon == std::string_view::npos) return {};
    std::string origin;
    for (char c : url.substr(0, colon)) origin += lower(c);
    if (origin != "http" && origin != "https") return {};
    const std::string_view rest = url.substr(colon + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // A user part ("trusted@elsewhere") hides the real host from a reader: never an origin.
    if (authority.empty() || authority.find('@') != std::string_view::npos) return {};
    origin += "://";
    for (char c : authority) origin += lower(c);
    return origin;
}

bool addressMaySet(std::string_view key, std::string_view value, std::string_view pageOrigin) {
    for (std::string_view safe : kAddressSafe)
        if (key == safe) return true;
    for (std::string_view safe : kAddressSafeOnOwnOrigin)
        if (key == safe) return !pageOrigin.empty() && originOf(value) == originOf(pageOrigin);
    return false;
}

Settings& Settings::of(World& world) {
    return world.system<Settings>();
}

const Json* Settings::find(std::string_view key) {
    if (!loaded_) {
        // Marked before the read is tried, so a failed load is not repeated at each lookup.
        loaded_ = true;
        // Overrides made before the first read win over the file.
        Json overrides = std::move(values_);
        // Emptied to an object again, since the merge and the lookup below need one even when no
        // file is read.
        values_ = Json::object();
        if (!world_.hasResources()) {
            log::error("no resources to read the settings from; using defaults");
        } else if (auto doc = world_.resources().loadJson(kSettingsPath)) {
            if (doc->is_object())
                values_ = std::move(*doc);
            else
                log::error(std::string("settings file \"") + kSettingsPath +
                           "\" is not an object; using defaults");
        }
        // Whole top-level members are replaced, not merged: an override {"x":5} for a group the
        // file gives as {"x":1,"y":2} leaves no y.
        for (auto& [k, v] : overrides.items()) values_[k] = std::move(v);
    }
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &*it;
}

void Settings::wrongKind(std::string_view key, const char* expected) {
    // insert reports true only for a key not seen before, so a setting read every frame warns
    // once.
    if (warned_.insert(std::string(key)).second)
        log::warn("setting \"" + std::string(key) + "\" is not " + expected + "; using its default");
}

std::string Settings::getString(std::string_view key, std::string fallback) {
    const Json* v = find(key);
    if (!v) return fallback;
    if (!v->is_string()) {
        wrongKind(key, "a string");
        return fallback;
    }
    return v->get<std::string>();
}

double Settings::getNumber(std::string_view key, double fallback) {
    const Json* v = find(key);
    if (!v) return fallback;
    if (!v->is_number()) {
        wrongKind(key, "a number");
        return fallback;
    }
    return v->get<double>();
}

std::optional<Json> Settings::get(std::string_view key) {
    const Json* v = find(key);
    if (!v) return std::nullopt;
    return *v;
}

void Settings::set(std::string key, Json value) {
    values_[std::move(key)] = std::move(value);
}

}  // namespace dd
