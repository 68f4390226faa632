#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace dd {

// The folder for the player's save: override when given, else $XDG_DATA_HOME/dotduel, else
// $HOME/.local/share/dotduel (each only when absolute), else the platform's own per-user folder when
// `perUserFolder` gives an absolute one, else dotduel-data in the working folder. Creates it; a folder
// that cannot be created is logged and the next choice is tried. Any folder not named by the
// environment is told in a warning, so a save never lands somewhere unsaid.
std::filesystem::path userDataDirectory(
    const std::optional<std::filesystem::path>& override,
    const std::function<std::optional<std::filesystem::path>()>& perUserFolder = {});

}  // namespace dd
