// dotduel-levels: checks, solves and previews the shipped level maps.
//   dotduel-levels validate [--assets DIR]
//   dotduel-levels solve ID [--start DOT] [--assets DIR]
//   dotduel-levels render ID FILE.png [--assets DIR]
//   dotduel-levels difficulty [--assets DIR]
//   dotduel-levels generate FIGURE --id ID --band LOW-HIGH [--seed N] [--preview FILE.png] [--assets DIR]

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "difficulty.h"
#include "figure_generator.h"
#include "levels/map_catalogue.h"
#include "levels/map_data.h"
#include "levels/map_folder.h"
#include "levels/map_solver.h"
#include "levels/map_validator.h"
#include "levels/read_map.h"
#include "levels/stroke_rules.h"
#include "map_preview.h"
#include "platform/core/random.h"
#include "platform/resources/resources.h"

namespace fs = std::filesystem;
using namespace dd;

namespace {

// Returns 2, so a caller can tell a wrong command line from a command that ran and failed with 1.
int usage() {
    std::cerr
        << "usage: dotduel-levels validate [--assets DIR]\n"
           "       dotduel-levels solve ID [--start DOT] [--assets DIR]\n"
           "       dotduel-levels render ID FILE.png [--assets DIR]\n"
           "       dotduel-levels difficulty [--assets DIR]\n"
           "       dotduel-levels generate FIGURE --id ID --band LOW-HIGH [--seed N] [--preview FILE.png]"
           " [--assets DIR]\n";
    return 2;
}

// The folder the game itself would use, found from this program's place.
fs::path findAssets(const std::string& given) {
    std::error_code ec;
    // The error_code form gives an empty path instead of throwing when the link cannot be read.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return Resources::locate(given.empty() ? std::nullopt : std::optional<fs::path>(given), exe);
}

// Reads a whole number for IDs, start dots and seeds. stoi stops at the first odd character, so
// the length test refuses "12x"; it throws when there are no digits or the value does not fit. A
// minus sign is accepted, so callers check the range themselves, and `out` may have changed even
// when the answer is false.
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

// Reports on every map ID and returns 0 only when the catalogue has no fault and each map is both
// valid and winnable from its start dot. A fault never stops the report, so one run shows them
// all.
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
        // When the catalogue is missing or malformed the list stays empty, and each ID below is
        // reported as having no entry.
        catalogue = *parsed;
        for (const auto& fault : validateCatalogue(catalogue, load)) {
            std::cout << "catalogue: " << fault << "\n";
            ok = false;
        }
    }

    int maps = 0, valid = 0, solvable = 0;
    for (int id = 0; id <= kLastMapId; ++id) {
        // Counted before anything can skip the map, so an ID without an entry or a readable file
        // keeps `valid` below `maps` and the result at 1.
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
        // Each step runs only if the one before gave a value, so a missing entry, a missing file
        // and unreadable text all end in the same message.
        const auto entry = findCatalogueEntry(id, load);
        const auto text = entry ? loadMapFileText(*entry, load) : std::nullopt;
        const auto map = text ? readLevelMap(id, *entry, *text) : std::nullopt;
        if (!map) {
            std::cout << nameId << ": cannot be loaded\n";
            continue;
        }
        const std::vector<std::string> faults = validateMapFile(*text, *map);

        const std::vector<int> starts = solvableStartDots(*map);
        // A player may still be in the tutorial on any level, so every map must be winnable from its
        // start dot.
        const bool canStart = !starts.empty() && starts.front() == kTutorialStartDot;
        char line[160];
        // snprintf cuts a long map name to fit the buffer, so the line may be shortened but cannot
        // overrun.
        std::snprintf(line, sizeof line, "%-18s %2zu blue %2zu black %2zu segments  bonus %d  ",
                      map->mapName.c_str(), map->listBlueDot.size(), map->listBlackDot.size(),
                      map->listStraightSegment.size(), map->bonus);
        std::cout << line;
        std::cout << (faults.empty() ? "valid" : "INVALID");
        if (static_cast<int>(starts.size()) == static_cast<int>(map->listBlueDot.size()))
            std::cout << ", solvable from any dot";
        else if (!starts.empty())
            std::cout << ", solvable from dot" << (starts.size() > 1 ? "s " : " ") << joinIds(starts, ",");
        // Adds to the list of dots above: a map winnable only from dots 2 and 3 reads "solvable
        // from dots 2,3, NOT solvable from dot 1".
        std::cout << (canStart ? "" : starts.empty() ? ", NOT solvable" : ", NOT solvable from dot 1");
        std::cout << "\n";
        for (const auto& f : faults) std::cout << "        " << f << "\n";
        valid += faults.empty();
        // Counts maps winnable from the start dot, not those winnable from just any dot.
        solvable += canStart;
    }
    std::cout << maps << " maps, " << valid << " valid, " << solvable << " solvable\n";
    return ok && valid == maps && solvable == maps ? 0 : 1;
}

// A start of 0 means none was asked for; main refuses --start below 1, so the two cannot be
// confused. The path goes to standard output and faults to standard error, which keeps the output
// fit for other programs.
int runSolve(const TextLoader& load, int id, int start) {
    const auto map = loadMapData(id, id, load);
    if (!map) {
        std::cerr << "map " << id << " cannot be loaded\n";
        return 1;
    }
    const auto solution = solveStroke(*map, start);
    // Kept apart from Unsolvable because here the solver gave no verdict on the map.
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
    std::cout << "ID  map                 dots bonus  wins (" << tools::kDifficultyStrokes
              << " random strokes, seed " << tools::kDifficultySeed << ")\n";
    bool ok = true;
    for (int id = 0; id <= kLastMapId; ++id) {
        const auto map = loadMapData(id, id, load);
        if (!map) {
            std::cout << id << ": cannot be loaded\n";
            // An unreadable map does not end the table, but the exit code still becomes 1.
            ok = false;
            continue;
        }
        const tools::Difficulty d = tools::tableDifficulty(*map);
        char line[160];
        std::snprintf(line, sizeof line, "%2d  %-18s  %4d %5d  %5.1f %%  ", id, map->mapName.c_str(),
                      map->dotCount(), map->bonus, 100 * d.winShare());
        // The bar is 40 marks for 100 %, one for each 2.5 points, and adding 0.5 rounds to the
        // nearest. A share of 0.253 gives 10.62, cut to 10 marks; below 1.25 % there is no bar.
        std::cout << line << std::string(static_cast<std::size_t>(d.winShare() * 40 + 0.5), '#') << "\n";
    }
    return ok ? 0 : 1;
}

// renderMapPreview answers with an error text, and an empty one means the picture was made.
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

// Reads percentages and returns shares: "10-25" becomes 0.10 to 0.25. As in a figure's points, a
// fourth match means something trails, so "10-25%" is refused. Equal bounds are allowed.
std::optional<tools::Band> parseBand(const std::string& text) {
    double low = 0, high = 0;
    char dash = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%lf%c%lf%c", &low, &dash, &high, &extra) != 3 || dash != '-' || low < 0 ||
        high > 100 || low > high)
        return std::nullopt;
    return tools::Band{low / 100, high / 100};
}

// Replaces whatever the file held; binary mode keeps the line ends as they are in `text`. A path
// that cannot be opened gives false.
bool writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// The catalogue with `entry` in place of any entry of its ID, or after the last; one entry a line.
std::string catalogueWith(const std::vector<CatalogueEntry>& entries, const CatalogueEntry& entry) {
    std::vector<CatalogueEntry> all;
    bool placed = false;
    for (const auto& e : entries) {
        // Later entries with the same ID are dropped, so the result holds the ID once: 1, 2, 2, 3
        // with a new 2 becomes 1, 2, 3, in the old order.
        if (e.id != entry.id)
            all.push_back(e);
        else if (!placed)
            all.push_back(entry), placed = true;
    }
    if (!placed) all.push_back(entry);
    std::string text = "[\n";
    // The layout is written by hand to keep one entry a line, but the name goes through Json so
    // that quotes and backslashes are escaped. The last entry takes no comma.
    for (std::size_t i = 0; i < all.size(); ++i)
        text += "  {\"ID\": " + std::to_string(all[i].id) + ", \"NameID\": " + Json(all[i].nameId).dump() +
                ", \"Bonus\": " + std::to_string(all[i].bonus) + (i + 1 < all.size() ? "},\n" : "}\n");
    return text + "]\n";
}

// Builds the map file's content. The bonus is left out because it belongs to the catalogue entry,
// and a segment is written as text, so blue dots 3 and 7 give "3-7".
Json mapObject(const MapData& map) {
    Json blue = Json::array(), black = Json::array(), segments = Json::array();
    for (const auto& d : map.listBlueDot) blue.push_back(Json{{"x", d.x}, {"y", d.y}, {"id", d.id}});
    for (const auto& d : map.listBlackDot)
        black.push_back(
            Json{{"x", d.x}, {"y", d.y}, {"id", d.id}, {"Point", {d.Point.first, d.Point.second}}});
    for (const auto& s : map.listStraightSegment)
        segments.push_back(std::to_string(s.a) + "-" + std::to_string(s.b));
    Json object = Json::object();
    object["MapID"] = map.mapId;
    object["MapName"] = map.mapName;
    object["MapText"] = map.mapText;
    object["BlueDot"] = blue;
    object["BlackDot"] = black;
    object["StraightSegment"] = segments;
    return object;
}

// Makes a figure's map and checks it, with its catalogue entry, by validate's rules while it is still
// in memory; only a map that passes every check is written, so a refused one leaves the folder as it was.
int runGenerate(const fs::path& folder, const std::string& figurePath, int id, std::uint64_t seed,
                tools::Band band, const std::string& preview) {
    std::ifstream in(figurePath, std::ios::binary);
    if (!in) {
        std::cerr << figurePath << ": cannot be read\n";
        return 1;
    }
    const std::string figureText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto figure = tools::parseFigure(figureText, error);
    if (!figure) {
        std::cerr << figurePath << ": " << error << "\n";
        return 1;
    }
    const tools::Generated made = tools::generateMap(*figure, seed, band, id);
    if (!made.map) {
        std::cerr << figurePath << ": refused: " << made.refusal << "\n";
        return 1;
    }
    const TextLoader load = folderTextLoader(folder);
    const auto catalogueText = load(kMapCataloguePath);
    const auto catalogue = catalogueText ? parseMapCatalogue(*catalogueText) : std::nullopt;
    if (!catalogue) {
        std::cerr << "the catalogue " << kMapCataloguePath << " cannot be read\n";
        return 1;
    }
    // The bonus found by the generator must travel in this entry, or the map would be played with
    // a head start other than the one its share was measured with.
    const CatalogueEntry entry{id, tools::generatedMapNameId(id, figure->name), made.map->bonus};
    const std::string text = formatMapFile(mapObject(*made.map));
    // The folder as it will be once the map is written.
    const std::string mapFile = kMapTextFolder + entry.nameId;
    // Answers for the new map from memory and passes every other path on to the folder, so the
    // entry can be checked before its file exists.
    const TextLoader withMap = [&](const std::string& path) {
        return path == mapFile ? std::optional<std::string>(text) : load(path);
    };
    std::vector<std::string> faults = validateCatalogueEntry(entry, withMap);
    // The checks, the preview and the summary use the map read back from the text, not the one in
    // memory, so a mistake in writing it shows up here.
    const auto map = readLevelMap(id, entry, text);
    if (!map) {
        faults.push_back("the map made cannot be read back");
    } else {
        for (auto& fault : validateMapFile(text, *map)) faults.push_back(std::move(fault));
        // These checks need a map to look at, so they are skipped when the text could not be read
        // back.
        for (auto& blocker : playBlockers(*map)) faults.push_back(std::move(blocker));
    }
    if (!faults.empty()) {
        std::cerr << figurePath << ": the map made breaks a rule: " << faults.front() << "\n";
        return 1;
    }
    // The extension is added only here: the loader's paths, and the comparison in withMap, go
    // without it.
    const fs::path mapPath = folder / (mapFile + ".json");
    if (!writeText(mapPath, text)) {
        std::cerr << mapPath.string() << ": cannot be written\n";
        return 1;
    }
    // The catalogue is written after the map file. If the first write fails, the catalogue is
    // untouched and does not name a map that is not there.
    const fs::path cataloguePath = folder / "Data" / "MapData.json";
    if (!writeText(cataloguePath, catalogueWith(*catalogue, entry))) {
        std::cerr << cataloguePath.string() << ": cannot be written\n";
        return 1;
    }
    // The preview comes last, so when it fails the command returns 1 although the map and the
    // catalogue are already written.
    if (!preview.empty()) {
        if (const auto fault = tools::renderMapPreview(*map, preview); !fault.empty()) {
            std::cerr << fault << "\n";
            return 1;
        }
    }
    std::printf("ID %d  %s  %zu blue %zu black %zu segments  bonus %d  %.1f %% of scribbles win\n", id,
                entry.nameId.c_str(), map->listBlueDot.size(), map->listBlackDot.size(),
                map->listStraightSegment.size(), map->bonus, 100 * made.share);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    std::string assets, preview;
    // 0 and -1 stand for options not given: a start of 0 leaves the choice open, and generate
    // refuses an ID below 0.
    int start = 0, mapId = -1, seed = 1;
    std::optional<tools::Band> band;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets" || arg == "--start" || arg == "--id" || arg == "--seed" || arg == "--band" ||
            arg == "--preview") {
            // These options may stand anywhere, and each takes the next word as its value, even
            // one that looks like another option.
            if (i + 1 >= argc) return usage();
            const std::string value = argv[++i];
            if (arg == "--assets")
                assets = value;
            else if (arg == "--preview")
                preview = value;
            else if (arg == "--band" && !(band = parseBand(value)))
                return usage();
            else if (arg == "--start" && (!parseId(value, start) || start < 1))
                return usage();
            else if (arg == "--id" && !parseId(value, mapId))
                return usage();
            else if (arg == "--seed" && (!parseId(value, seed) || seed < 0))
                return usage();
        } else {
            // An unknown option lands here as well, so "validate --fast" has two words and ends in
            // the usage text.
            args.push_back(arg);
        }
    }
    if (args.empty()) return usage();
    const fs::path folder = findAssets(assets);
    std::error_code ec;
    // Checked before any command runs, so a wrong folder gives one clear message. The error_code
    // form answers false for a path that cannot be examined instead of throwing.
    if (!fs::is_regular_file(folder / "Data" / "MapData.json", ec) &&
        !fs::is_regular_file(folder / "Data" / "MapData.txt", ec)) {
        std::cerr << "dotduel-levels: no level catalogue (Data/MapData.json) in " << folder.string()
                  << "; give the resource folder with --assets DIR\n";
        return 1;
    }
    const TextLoader load = folderTextLoader(folder);

    int id = 0;
    // Each command asks for its exact number of words, and anything that matches none falls
    // through to usage. Options that a command does not use are accepted and ignored.
    if (args[0] == "validate" && args.size() == 1) return runValidate(load);
    if (args[0] == "solve" && args.size() == 2 && parseId(args[1], id)) return runSolve(load, id, start);
    if (args[0] == "difficulty" && args.size() == 1) return runDifficulty(load);
    if (args[0] == "render" && args.size() == 3 && parseId(args[1], id)) return runRender(load, id, args[2]);
    // The ID and the band have no usable default, so generate without either one ends in usage;
    // the seed is 1 unless given.
    if (args[0] == "generate" && args.size() == 2 && mapId >= 0 && band)
        return runGenerate(folder, args[1], mapId, static_cast<std::uint64_t>(seed), *band, preview);
    return usage();
}
