#pragma once

#include <string_view>
#include <vector>

#include "synth.h"

namespace soundgen {

// One shipped clip: its name (a sound or music key) and how to render it.
struct Recipe {
    std::string_view name;
    Clip (*render)();
};

// Effects render at 44.1 kHz and peak at -3 dBFS.
const std::vector<Recipe>& effectRecipes();
// Music loops render at 22.05 kHz (they are long and sit under the effects) and peak at -6 dBFS.
const std::vector<Recipe>& musicRecipes();

}  // namespace soundgen
