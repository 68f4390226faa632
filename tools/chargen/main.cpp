// dotduel-chargen: writes the outfit art of every character folder as SVG.
//
//   dotduel-chargen OUT_ASSETS_DIR [--outfits TABLE.json] [--lineup PNG [--zoom Z]]
//
// Writes OUT_ASSETS_DIR/Characters/<folder>/<Part>.svg for every outfit of the outfit table
// (outfits.json beside this file unless --outfits names another).
// With --lineup it then dresses the game's own figure template in every outfit (heroes by rank, then
// the enemies facing left) and renders them side by side, read from OUT_ASSETS_DIR, into PNG; --zoom
// scales the picture (1 shows the figures at their size on a 1080-wide phone screen).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "characters/character_art.h"
#include "draw_parts.h"
#include "lineup.h"
#include "outfits.h"

namespace fs = std::filesystem;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: dotduel-chargen OUT_ASSETS_DIR [--outfits TABLE.json] [--lineup PNG [--zoom Z]]\n");
    return 2;
}

struct Options {
    fs::path out;
    fs::path table = dd::chargen::defaultOutfitTable();
    std::string lineup;
    float zoom = 1;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    Options o;
    o.out = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--outfits" && i + 1 < argc) {
            o.table = argv[++i];
        } else if (arg == "--lineup" && i + 1 < argc) {
            o.lineup = argv[++i];
        } else if (arg == "--zoom" && i + 1 < argc) {
            o.zoom = std::strtof(argv[++i], nullptr);
            if (!(o.zoom > 0 && o.zoom <= 8)) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

// One part's drawing and its file, relative to the Characters folder.
struct Drawing {
    fs::path file;
    std::string svg;
};

// Every part of every outfit, drawn before anything is written so that a faulty table leaves the
// art as it was.
std::optional<std::vector<Drawing>> drawAll(const std::vector<dd::chargen::Outfit>& outfits) {
    std::vector<Drawing> drawings;
    for (const dd::chargen::Outfit& outfit : outfits) {
        for (const dd::character_art::PartCanvas& part : dd::character_art::kParts) {
            try {
                drawings.push_back(
                    {fs::path(std::to_string(outfit.folder)) / (std::string(part.name) + ".svg"),
                     dd::chargen::drawPart(outfit, part.name)});
            } catch (const dd::chargen::MissingColour& e) {
                std::fprintf(stderr, "dotduel-chargen: outfit \"%s\" (folder %d): part %s %s\n",
                             outfit.id.c_str(), outfit.folder, std::string(part.name).c_str(), e.what());
                return std::nullopt;
            }
        }
    }
    return drawings;
}

bool writeAll(const fs::path& characters, const std::vector<Drawing>& drawings) {
    for (const Drawing& d : drawings) {
        const fs::path file = characters / d.file;
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            std::fprintf(stderr, "dotduel-chargen: cannot create %s: %s\n", file.parent_path().c_str(),
                         ec.message().c_str());
            return false;
        }
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << d.svg;
        out.close();
        if (!out) {
            std::fprintf(stderr, "dotduel-chargen: cannot write %s\n", file.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) return usage();
    const auto outfits = dd::chargen::loadOutfits(options->table);
    if (!outfits) return 1;
    const auto drawings = drawAll(*outfits);
    const fs::path characters = options->out / "Characters";
    if (!drawings || !writeAll(characters, *drawings)) return 1;
    std::printf("dotduel-chargen: %zu parts of %zu outfits in %s\n", drawings->size(), outfits->size(),
                characters.c_str());

    if (!options->lineup.empty()) {
        if (!dd::chargen::renderLineup(options->out, *outfits, options->lineup, options->zoom)) return 1;
        std::printf("dotduel-chargen: lineup in %s\n", options->lineup.c_str());
    }
    return 0;
}
