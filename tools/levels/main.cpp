// dotduel-levels: checks, solves and previews the shipped level maps.
//   dotduel-levels validate [--assets DIR]
//   dotduel-levels solve ID [--start DOT] [--assets DIR]
//   dotduel-levels render ID FILE.png [--assets DIR]
//   dotduel-levels difficulty [--assets DIR]

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "difficulty.h"
#include "levels/map_catalogue.h"
#include "levels/map_data.h"
#include "levels/map_folder.h"
#include "levels/map_solver.h"
#include "levels/map_validator.h"
#include "map_preview.h"
#include "platform/core/random.h"
#include "platform/resources/resources.h"

namespace fs = std::filesystem;
using namespace dd;

namespace {

// The difficulty table is the same on every run: a fixed seed and count.
constexpr std::uint64_t kDifficultySeed = 1;
constexpr int kDifficultyStrokes = 2000;

int usage() {
    std::cerr << "usage: dotduel-levels validate [--assets DIR]\n"
                 "       dotduel-levels solve ID [--start DOT] [--assets DIR]\n"
                 "       dotduel-levels render ID FILE.png [--assets DIR]\n"
                 "       dotduel-levels difficulty [--assets DIR]\n";
    return 2;
}

// The folder the game itself would use, found from this program's place.
fs::path findAssets(const std::string& given) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return Resources::locate(given.empty() ? std::nullopt : std::optional<fs::path>(given), exe);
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
        const auto entry = findCatalogueEntry(id, load);
        const auto text = entry ? loadMapFileText(*entry, load) : std::nullopt;
        const auto map = text ? readLevelMap(id, *entry, *text) : std::nullopt;
        if (!map) {
            std::cout << nameId << ": cannot be loaded\n";
            continue;
        }
        const std::vector<std::string> faults = validateMapFile(*text, *map);

        const std::vector<int> starts = solvableStartDots(*map);
        const bool canStart = !starts.empty() && starts.front() == kTutorialStartDot;
        char line[160];
        std::snprintf(line, sizeof line, "%-18s %2zu blue %2zu black %2zu segments  bonus %d  ",
                      map->mapName.c_str(), map->listBlueDot.size(), map->listBlackDot.size(),
                      map->listStraightSegment.size(), map->bonus);
        std::cout << line;
        std::cout << (faults.empty() ? "valid" : "INVALID");
        if (static_cast<int>(starts.size()) == static_cast<int>(map->listBlueDot.size()))
            std::cout << ", solvable from any dot";
        else if (!starts.empty())
            std::cout << ", solvable from dot" << (starts.size() > 1 ? "s " : " ") << joinIds(starts, ",");
        std::cout << (canStart ? "" : starts.empty() ? ", NOT solvable" : ", NOT solvable from dot 1");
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

// The share of scribbled strokes that win each map, to see the ramp and its spikes.
int runDifficulty(const TextLoader& load) {
    Random random(kDifficultySeed);
    std::cout << "ID  map                 dots bonus  wins (" << kDifficultyStrokes
              << " random strokes, seed " << kDifficultySeed << ")\n";
    bool ok = true;
    for (int id = 0; id <= kLastMapId; ++id) {
        const auto map = loadMapData(id, id, load);
        if (!map) {
            std::cout << id << ": cannot be loaded\n";
            ok = false;
            continue;
        }
        const tools::Difficulty d = tools::measureDifficulty(*map, random, kDifficultyStrokes);
        char line[160];
        std::snprintf(line, sizeof line, "%2d  %-18s  %4d %5d  %5.1f %%  ", id, map->mapName.c_str(),
                      map->dotCount(), map->bonus, 100 * d.winShare());
        std::cout << line << std::string(static_cast<std::size_t>(d.winShare() * 40 + 0.5), '#') << "\n";
    }
    return ok ? 0 : 1;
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
    const fs::path folder = findAssets(assets);
    std::error_code ec;
    if (!fs::is_regular_file(folder / "Data" / "MapData.json", ec) &&
        !fs::is_regular_file(folder / "Data" / "MapData.txt", ec)) {
        std::cerr << "dotduel-levels: no level catalogue (Data/MapData.json) in " << folder.string()
                  << "; give the resource folder with --assets DIR\n";
        return 1;
    }
    const TextLoader load = folderTextLoader(folder);

    int id = 0;
    if (args[0] == "validate" && args.size() == 1) return runValidate(load);
    if (args[0] == "solve" && args.size() == 2 && parseId(args[1], id)) return runSolve(load, id, start);
    if (args[0] == "difficulty" && args.size() == 1) return runDifficulty(load);
    if (args[0] == "render" && args.size() == 3 && parseId(args[1], id)) return runRender(load, id, args[2]);
    return usage();
}
