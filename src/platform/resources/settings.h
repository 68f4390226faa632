#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/frame_system.h"
#include "platform/core/json.h"

namespace dd {

class World;

// The build's settings (Config/settings in the resources): page addresses, SDK identifiers, time-outs.
// Read once per world on first use; a missing or malformed file is logged once and every read then
// gives its default. Values set here override the file in memory only (tests, command line).
class Settings : public FrameSystem {
public:
    explicit Settings(World& world) : world_(world) {}

    static Settings& of(World& world);

    // The value at `key` (a top-level member), or `fallback` when it is absent or of another kind.
    std::string getString(std::string_view key, std::string fallback = {});
    double getNumber(std::string_view key, double fallback = 0);
    // The raw member, when present; for nested groups such as the ad networks.
    std::optional<Json> get(std::string_view key);

    void set(std::string key, Json value);

    void advance(World&) override {}

private:
    const Json* find(std::string_view key);
    void wrongKind(std::string_view key, const char* expected);

    World& world_;
    bool loaded_ = false;
    Json values_ = Json::object();
    std::set<std::string, std::less<>> warned_;
};

// Whether a web page's own address (its ?set=) may set `key` to `value`. Anyone can send a player a
// link, so only settings harmless to the player qualify: never one naming a page a button opens or a
// service the game reports to. The time page qualifies on the page's own origin (scheme, host and
// port), a server that already serves the player this game; the list lives in settings.cpp.
bool addressMaySet(std::string_view key, std::string_view value, std::string_view pageOrigin);

// The origin of an http or https address, "scheme://host[:port]" in lower case; empty for anything else.
std::string originOf(std::string_view url);

}  // namespace dd
