#pragma once

#include <filesystem>
#include <vector>

#include "outfits.h"

namespace dd::chargen {

// Renders the outfits on the game's figure template, read from the assets folder `assets`, into a
// PNG: the hero outfits by rank in two rows, the enemies facing left in a third. `zoom` 1 draws 100
// pixels a world unit, as on a 1080-wide phone screen. Logs and returns false on failure.
bool renderLineup(const std::filesystem::path& assets, const std::vector<Outfit>& outfits,
                  const std::filesystem::path& png, float zoom);

}  // namespace dd::chargen
