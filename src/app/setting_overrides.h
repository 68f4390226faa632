#pragma once

#include <string>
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

}  // namespace dd
