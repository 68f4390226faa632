#pragma once

#include <filesystem>
#include <optional>

namespace dd {

// The folder for the player's save: override when given, else $XDG_DATA_HOME/dotduel, else
// $HOME/.local/share/dotduel, else ./dotduel-data. Creates it; a folder that cannot be created is
// logged and the next choice is tried.
std::filesystem::path userDataDirectory(const std::optional<std::filesystem::path>& override);

}  // namespace dd
