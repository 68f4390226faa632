#include "platform/store/data_dir.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/log.h"

namespace dd {

namespace {

std::optional<std::filesystem::path> fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::filesystem::path(value);
}

bool makeFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec && std::filesystem::is_directory(folder, ec)) return true;
    log::error("[data] cannot create data folder " + folder.string() + ": " +
               (ec ? ec.message() : std::string("not a directory")));
    return false;
}

}  // namespace

std::filesystem::path userDataDirectory(
    const std::optional<std::filesystem::path>& override,
    const std::function<std::optional<std::filesystem::path>()>& perUserFolder) {
    // An explicit folder is never swapped for the player's real one: if it fails, the store that
    // opens inside it falls back to memory instead.
    if (override) {
        makeFolder(*override);
        return *override;
    }

    // Relative paths are invalid by the base-directory rules (and would follow the working folder).
    std::vector<std::filesystem::path> fromEnv;
    if (auto xdg = fromEnvironment("XDG_DATA_HOME"); xdg && xdg->is_absolute())
        fromEnv.push_back(*xdg / "dotduel");
    if (auto home = fromEnvironment("HOME"); home && home->is_absolute())
        fromEnv.push_back(*home / ".local" / "share" / "dotduel");
    for (const auto& folder : fromEnv) {
        if (makeFolder(folder)) return folder;
    }

    // Asked only now: the platform's lookup may create its folder.
    std::vector<std::filesystem::path> others;
    if (auto own = perUserFolder ? perUserFolder() : std::nullopt; own && own->is_absolute())
        others.push_back(*own);
    std::error_code ec;
    others.push_back(std::filesystem::absolute("dotduel-data", ec));
    for (const auto& folder : others) {
        if (!folder.empty() && makeFolder(folder)) {
            log::warn("[data] no usable XDG_DATA_HOME or HOME; the save is kept in " + folder.string());
            return folder;
        }
    }
    log::error("[data] no usable data folder; saves will not be kept");
    return others.back();
}

}  // namespace dd
