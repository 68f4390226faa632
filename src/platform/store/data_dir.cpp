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

std::filesystem::path userDataDirectory(const std::optional<std::filesystem::path>& override) {
    // An explicit folder is never swapped for the player's real one: if it fails, the store that
    // opens inside it falls back to memory instead.
    if (override) {
        makeFolder(*override);
        return *override;
    }

    std::vector<std::filesystem::path> choices;
    // Relative XDG paths are invalid by the base-directory rules and are ignored.
    if (auto xdg = fromEnvironment("XDG_DATA_HOME"); xdg && xdg->is_absolute())
        choices.push_back(*xdg / "dotduel");
    if (auto home = fromEnvironment("HOME")) choices.push_back(*home / ".local" / "share" / "dotduel");
    choices.emplace_back("./dotduel-data");

    for (const auto& folder : choices) {
        if (makeFolder(folder)) return folder;
    }
    log::error("[data] no usable data folder; saves will not be kept");
    return choices.back();
}

}  // namespace dd
