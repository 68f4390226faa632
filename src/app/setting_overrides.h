#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dd {

class Settings;

// Applies the command line's KEY=VALUE overrides over the build settings, in memory only. A value
// takes the kind of the setting it replaces (a number stays a number), so a typo cannot turn a
// setting into something its reader ignores; unknown keys and nested groups are refused. On a bad
// override returns false with the reason in `error`; those before it are applied.
bool applySettingOverrides(Settings& settings,
                           const std::vector<std::pair<std::string, std::string>>& overrides,
                           std::string& error);

// The overrides a web page's address asked for (see addressMaySet): the harmless ones, in order; each
// one left out is logged. The command line is the player's own and is never filtered.
std::vector<std::pair<std::string, std::string>> addressSafeOverrides(
    const std::vector<std::pair<std::string, std::string>>& asked, std::string_view pageOrigin);

// Whether a page is served from this machine (127.0.0.1, localhost or [::1], any port): the only page
// where the address's developer option counts, since a link to anyone else's copy can carry it too.
bool isLoopbackOrigin(std::string_view origin);

}  // namespace dd
