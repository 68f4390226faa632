// dotduel-soundgen: renders every game sound and music loop with our own synthesiser.
//   dotduel-soundgen OUT_DIR    writes OUT_DIR/<Name>.wav for each sound and music key
// The shipped clips in assets/Sounds come from this tool; rerun it there after changing a recipe.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "config/static_var.h"
#include "recipes.h"
#include "wav_file.h"

namespace fs = std::filesystem;

namespace {

const soundgen::Recipe* find(const std::vector<soundgen::Recipe>& recipes, std::string_view name) {
    for (const auto& r : recipes)
        if (r.name == name) return &r;
    return nullptr;
}

// Renders and writes one key's clip; false (with the reason on stderr) when it cannot.
bool write(const fs::path& dir, const std::vector<soundgen::Recipe>& recipes, std::string_view name) {
    const auto* recipe = find(recipes, name);
    if (!recipe) {
        std::cerr << "dotduel-soundgen: no recipe for " << name << "\n";
        return false;
    }
    const soundgen::Clip clip = recipe->render();
    const fs::path file = dir / (std::string(name) + ".wav");
    if (!soundgen::writeWav(file, clip)) {
        std::cerr << "dotduel-soundgen: cannot write " << file.string() << "\n";
        return false;
    }
    std::printf("%-14s %7.3f s  %5d Hz  peak %.1f dBFS\n", std::string(name).c_str(), clip.seconds(),
                clip.rate, 20.0 * std::log10(std::max(clip.peak(), 1e-9f)));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]).starts_with("-")) {
        std::cerr << "usage: dotduel-soundgen OUT_DIR\n";
        return 2;
    }
    const fs::path dir = argv[1];
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        std::cerr << "dotduel-soundgen: cannot create " << dir.string() << "\n";
        return 1;
    }
    bool ok = true;
    // Driven by the key lists, so a key added to the game without a recipe fails here.
    for (const auto name : dd::StaticVar::keySoundNames)
        ok = write(dir, soundgen::effectRecipes(), name) && ok;
    for (const auto name : dd::StaticVar::keyMusicNames)
        ok = write(dir, soundgen::musicRecipes(), name) && ok;
    return ok ? 0 : 1;
}
