#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dd {

struct CommandLine {
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> assets;
    std::optional<std::uint64_t> seed;
    int windowWidth = 540;
    int windowHeight = 960;
    bool headless = false;                            // needs --frames, --script or --autoplay to end
    bool developer = false;                           // --dev: the match's keyboard shortcuts
    std::optional<long> frames;                       // quit after this many frames
    std::optional<std::filesystem::path> screenshot;  // the last frame is written here as PNG
    std::optional<std::filesystem::path> script;      // input to replay (see InputScript)
    // --autoplay N: a player plays N matches; the other three shape how.
    std::optional<int> autoplay;
    double loseRate = 0;        // --lose-rate R: share of matches lost on purpose, 0..1
    bool refuseVideos = false;  // --refuse-videos
    bool skipShopHint = false;  // --skip-shop-hint
    bool rolls = false;         // --rolls: roll an outfit whenever one is affordable
    bool hurry = false;         // --hurry: tap after each stroke to hurry the duel
    // --help, --version: print and exit; nothing else is checked.
    bool help = false;
    bool version = false;
    // --set KEY=VALUE: build settings to override for this run, in the order given.
    std::vector<std::pair<std::string, std::string>> settings;
    // --page-origin ORIGIN: the run is the web page served from ORIGIN, and its --set come from the
    // page's address (see addressSafeOverrides).
    std::optional<std::string> pageOrigin;
};

// Parses the arguments after the program name; on a bad argument, or a headless run that nothing
// would end, returns nullopt and sets `error`.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);
// Every option with one line of meaning.
extern const char* const kUsage;
// The project's version, e.g. "1.0.0".
extern const char* const kVersion;

}  // namespace dd
