// dotduel-readmap: the designers' map image converter.
//   dotduel-readmap [--assets DIR]             converts MapSprites/Group_1/*.png into
//                                              MapSprites/Group_1_TextMap/<image>.txt
//   dotduel-readmap draw [--assets DIR] MAP...  draws the shipped map Data/MapText/MAP as a designer
//                                              image MapSprites/Group_1/MAP.png

#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "levels/map_data.h"
#include "levels/read_map.h"
#include "platform/core/world.h"
#include "platform/resources/resources.h"
#include "platform/store/key_value_store.h"

namespace fs = std::filesystem;
using namespace dd;

namespace {

int usage() {
    std::cerr << "usage: dotduel-readmap [--assets DIR]\n"
                 "       dotduel-readmap draw [--assets DIR] MAP...\n";
    return 2;
}

// The surface borrows image.rgba rather than copying it, so the image must outlive it, and freeing
// the surface leaves the pixels alone. The const_cast is there because SDL takes a non-const
// pointer. Rows must be packed at 4 bytes per pixel, without padding.
bool savePng(const Sprite& image, const fs::path& file) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    const bool ok = IMG_SavePNG(surface, file.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

// The converter only writes into the assets folder, but the world wants a store: keep it out of the way.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp overwrites the XXXXXX in place, hence the mutable string. If it fails, path_
        // stays empty, which convert tests for and which keeps the destructor from removing
        // anything.
        std::string pattern = (fs::temp_directory_path() / "dotduel-readmap-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

int convert(const fs::path& assets) {
    // Declared before world so that it is destroyed after it: the folder holding save.db is
    // removed only once the world is gone.
    TempFolder data;
    if (data.path().empty()) {
        std::cerr << "dotduel-readmap: cannot create a temporary folder\n";
        return 1;
    }
    World world;
    world.setStore(KeyValueStore::open(data.path() / "save.db"));
    world.setResources(std::make_unique<Resources>(assets));
    ReadMap& converter = world.createObject("ReadMap").addComponent<ReadMap>();
    const std::vector<std::string> written = converter.getJsonMap();
    for (const std::string& file : written) std::cout << (assets / file).string() << "\n";
    std::cout << written.size() << " map file(s) written\n";
    // Writing no file at all counts as a failure, so a script notices an empty or wrong assets
    // folder.
    return written.empty() ? 1 : 0;
}

// Handles each name on its own: a map that cannot be read or written is reported and counted, the
// rest are still drawn, and any failure makes the result 1.
int draw(const fs::path& assets, const std::vector<std::string>& maps) {
    Resources resources(assets);
    const fs::path folder = assets / ReadMap::groupPath;
    std::error_code ec;
    // An error here is not reported directly; without the folder, the saves below fail and name
    // the file.
    fs::create_directories(folder, ec);
    int failures = 0;
    for (const std::string& name : maps) {
        // A name with a slash is refused before loading, because the same name also becomes the
        // PNG's file name directly inside folder.
        const auto text =
            name.find('/') == std::string::npos ? resources.loadText(kMapTextFolder + name) : std::nullopt;
        const auto map = text ? parseMapFile(*text, name) : std::nullopt;
        if (!map) {
            std::cerr << "dotduel-readmap: no readable map " << kMapTextFolder << name << "\n";
            ++failures;
            continue;
        }
        // Only the cells of the dots are handed on, in list order; ids and segments are not passed
        // to the image.
        std::vector<MapCell> blue, black;
        for (const BlueDot& d : map->listBlueDot) blue.push_back({d.x, d.y});
        for (const BlackDot& d : map->listBlackDot) black.push_back({d.x, d.y});
        const fs::path file = folder / (name + ".png");
        if (!savePng(drawMapImage(name, blue, black), file)) {
            std::cerr << "dotduel-readmap: cannot write " << file.string() << ": " << IMG_GetError() << "\n";
            ++failures;
            continue;
        }
        std::cout << file.string() << "\n";
    }
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Left empty without --assets, which tells locate that no folder was given.
    std::optional<fs::path> assetsOverride;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets") {
            if (++i >= argc) return usage();
            assetsOverride = argv[i];
        } else if (arg == "--help" || arg == "-h") {
            // Help that was asked for ends with 0, unlike the 2 that usage returns for a wrong
            // call.
            usage();
            return 0;
        } else {
            rest.push_back(arg);
        }
    }
    const fs::path assets = Resources::locate(assetsOverride, argv[0]);
    if (rest.empty()) return convert(assets);
    // Any first word other than draw is an error rather than a map name, and draw needs at least
    // one map after it.
    if (rest.front() != "draw" || rest.size() < 2) return usage();
    return draw(assets, std::vector<std::string>(rest.begin() + 1, rest.end()));
}
