// dotduel-chargen: writes the outfit art of every character folder as SVG.
//
//   dotduel-chargen OUT_ASSETS_DIR [--lineup PNG [--zoom Z]]
//
// Writes OUT_ASSETS_DIR/Characters/<folder>/<Part>.svg for every outfit of the tables in outfits.cpp.
// With --lineup it then dresses the game's own figure template in every outfit (heroes by rank, then
// the enemies facing left) and renders them side by side, read from OUT_ASSETS_DIR, into PNG; --zoom
// scales the picture (1 shows the figures at their size on a 1080-wide phone screen).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "characters/character_art.h"
#include "draw_parts.h"
#include "lineup.h"
#include "outfits.h"

namespace fs = std::filesystem;

namespace {

int usage() {
    std::fprintf(stderr, "usage: dotduel-chargen OUT_ASSETS_DIR [--lineup PNG [--zoom Z]]\n");
    return 2;
}

bool writeFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "dotduel-chargen: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const fs::path out = argv[1];
    std::string lineup;
    float zoom = 1;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--lineup" && i + 1 < argc) {
            lineup = argv[++i];
        } else if (arg == "--zoom" && i + 1 < argc) {
            zoom = std::strtof(argv[++i], nullptr);
            if (!(zoom > 0 && zoom <= 8)) return usage();
        } else {
            return usage();
        }
    }

    int written = 0;
    for (const dd::chargen::Outfit& outfit : dd::chargen::outfits()) {
        const fs::path folder = out / "Characters" / std::to_string(outfit.folder);
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            std::fprintf(stderr, "dotduel-chargen: cannot create %s: %s\n", folder.c_str(),
                         ec.message().c_str());
            return 1;
        }
        for (const dd::character_art::PartCanvas& part : dd::character_art::kParts) {
            if (!writeFile(folder / (std::string(part.name) + ".svg"),
                           dd::chargen::drawPart(outfit, part.name)))
                return 1;
            ++written;
        }
    }
    std::printf("dotduel-chargen: %d parts of %zu outfits in %s\n", written, dd::chargen::outfits().size(),
                (out / "Characters").c_str());

    if (!lineup.empty()) {
        if (!dd::chargen::renderLineup(out, lineup, zoom)) return 1;
        std::printf("dotduel-chargen: lineup in %s\n", lineup.c_str());
    }
    return 0;
}
