// dotduel-levels: checks, solves and previews the shipped level maps.
//   dotduel-levels validate [--assets DIR]
//   dotduel-levels solve ID [--start DOT] [--assets DIR]
//   dotduel-levels render ID FILE.png [--assets DIR]

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "levels/map_catalogue.h"
#include "levels/map_data.h"
#include "levels/map_folder.h"
#include "levels/map_solver.h"
#include "levels/map_validator.h"
#include "map_preview.h"

namespace fs = std::filesystem;
using namespace dd;

namespace {

// The tutorial plays ID 0, where only blue dot 1 may start a stroke.
constexpr int kTutorialMapId = 0;

int usage() {
    std::cerr << "usage: dotduel-levels validate [--assets DIR]\n"
                 "       dotduel-levels solve ID [--start DOT] [--assets DIR]\n"
                 "       dotduel-levels render ID FILE.png [--assets DIR]\n";
    return 2;
}

bool hasCatalogue(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "Data" / "MapData.json", ec) ||
           fs::is_regular_file(dir / "Data" / "MapData.txt", ec);
}

// --assets wins; otherwise ./assets, then the source tree two levels above the executable.
fs::path findAssets(const std::string& given, const char* argv0) {
    if (!given.empty()) return given;
    if (hasCatalogue("assets")) return "assets";
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    const fs::path candidate = exe.parent_path().parent_path().parent_path() / "assets";
    if (hasCatalogue(candidate)) return candidate;
    return "assets";
}

bool parseId(const std::string& text, int& out) {
    try {
        std::size_t used = 0;
        out = std::stoi(text, &used);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

std::string joinIds(const std::vector<int>& ids, const char* separator) {
    std::ostringstream out;
    for (std::size_t i = 0; i < ids.size(); ++i) out << (i ? separator : "") << ids[i];
    return out.str();
}

int runValidate(const TextLoader& load) {
    bool ok = true;
    std::vector<CatalogueEntry> catalogue;
    if (const auto text = load(kMapCataloguePath); !text) {
        std::cout << "catalogue " << kMapCataloguePath << ": not found\n";
        ok = false;
    } else if (const auto parsed = parseMapCatalogue(*text); !parsed) {
        std::cout << "catalogue " << kMapCataloguePath << ": malformed\n";
        ok = false;
    } else {
        catalogue = *parsed;
        for (const auto& fault : validateCatalogue(catalogue, load)) {
            std::cout << "catalogue: " << fault << "\n";
            ok = false;
        }
    }

    int maps = 0, valid = 0, solvable = 0;
    for (int id = 0; id <= kLastMapId; ++id) {
        ++maps;
        char head[16];
        std::snprintf(head, sizeof head, "ID %2d  ", id);
        std::cout << head;
        std::string nameId;
        for (const auto& e : catalogue)
            if (e.id == id) nameId = e.nameId;
        if (nameId.empty()) {
            std::cout << "no catalogue entry\n";
            continue;
        }
        std::vector<std::string> faults;
        if (isSafeMapName(nameId)) {
            if (const auto text = load(kMapTextFolder + nameId))
                for (const auto& f : checkMapFileFormat(*text)) faults.push_back(f);
        }
        const auto map = loadMapData(id, id, load);
        if (!map) {
            std::cout << nameId << ": cannot be loaded\n";
            continue;
        }
        for (const auto& f : validateMap(*map)) faults.push_back(f);

        std::vector<int> starts = solvableStartDots(*map);
        const bool tutorial = id == kTutorialMapId;
        const bool canStart = tutorial ? (!starts.empty() && starts.front() == 1) : !starts.empty();
        char line[160];
        std::snprintf(line, sizeof line, "%-18s %2zu blue %2zu black %2zu segments  bonus %d  ",
                      map->mapName.c_str(), map->listBlueDot.size(), map->listBlackDot.size(),
                      map->listStraightSegment.size(), map->bonus);
        std::cout << line;
        std::cout << (faults.empty() ? "valid" : "INVALID");
        if (canStart) {
            if (tutorial)
                std::cout << ", solvable from dot 1 (tutorial)";
            else if (static_cast<int>(starts.size()) == static_cast<int>(map->listBlueDot.size()))
                std::cout << ", solvable from any dot";
            else
                std::cout << ", solvable from dots " << joinIds(starts, ",");
        } else {
            std::cout << (tutorial ? ", NOT solvable from dot 1" : ", NOT solvable");
        }
        std::cout << "\n";
        for (const auto& f : faults) std::cout << "        " << f << "\n";
        valid += faults.empty();
        solvable += canStart;
    }
    std::cout << maps << " maps, " << valid << " valid, " << solvable << " solvable\n";
    return ok && valid == maps && solvable == maps ? 0 : 1;
}

int runSolve(const TextLoader& load, int id, int start) {
    const auto map = loadMapData(id, id, load);
    if (!map) {
        std::cerr << "map " << id << " cannot be loaded\n";
        return 1;
    }
    if (id == kTutorialMapId && start == 0) start = 1;
    const auto solution = solveStroke(*map, start);
    if (solution.status == SolveStatus::TooLarge) {
        std::cerr << "map " << id << " has too many segments for the solver\n";
        return 1;
    }
    if (solution.status == SolveStatus::Unsolvable) {
        std::cerr << "map " << id << " has no complete stroke" << (start ? " from that dot" : "") << "\n";
        return 1;
    }
    std::cout << joinIds(solution.path, " ") << "\n";
    return 0;
}

int runRender(const TextLoader& load, int id, const std::string& png) {
    const auto map = loadMapData(id, id, load);
    if (!map) {
        std::cerr << "map " << id << " cannot be loaded\n";
        return 1;
    }
    if (const auto error = tools::renderMapPreview(*map, png); !error.empty()) {
        std::cerr << error << "\n";
        return 1;
    }
    std::cout << "wrote " << png << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    std::string assets;
    int start = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets" || arg == "--start") {
            if (i + 1 >= argc) return usage();
            if (arg == "--assets")
                assets = argv[++i];
            else if (!parseId(argv[++i], start) || start < 1)
                return usage();
        } else {
            args.push_back(arg);
        }
    }
    if (args.empty()) return usage();
    const TextLoader load = folderTextLoader(findAssets(assets, argv[0]));

    int id = 0;
    if (args[0] == "validate" && args.size() == 1) return runValidate(load);
    if (args[0] == "solve" && args.size() == 2 && parseId(args[1], id)) return runSolve(load, id, start);
    if (args[0] == "render" && args.size() == 3 && parseId(args[1], id)) return runRender(load, id, args[2]);
    return usage();
}
