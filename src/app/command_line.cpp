/*
 * Turns the program's arguments into a CommandLine in one left-to-right pass, or gives up at the
 * first bad one with a message in `error`. Options that take a value fetch it through a shared
 * lambda, which also steps the loop past it. One check waits until the loop is over, because it
 * weighs several options together and their order must not matter.
 */
#include "app/command_line.h"

#include <charconv>
#include <cstdlib>

namespace dd {

// Nothing ties this text to the branches in parseCommandLine, so a new option has to be added in
// both places.
const char* const kUsage =
    "usage: dotduel [OPTION]...\n"
    "  --data-dir DIR        where the save lives\n"
    "  --assets DIR          the resource folder\n"
    "  --seed N              seed of the one random source, so a run replays\n"
    "  --window WxH          window size (default 540x960)\n"
    "  --headless            no window, no sound; needs --frames, --script or --autoplay to end\n"
    "  --frames N            quit after N frames\n"
    "  --screenshot FILE     write the last frame as PNG\n"
    "  --script FILE         replay input from a script\n"
    "  --set KEY=VALUE       override one build setting for this run (repeatable)\n"
    "  --dev                 developer shortcuts during a match, and the frame rate on screen\n"
    "  --page-origin ORIGIN  run as the web page served from ORIGIN\n"
    "  --autoplay N          a player plays N matches by pointer alone\n"
    "  --lose-rate R         with --autoplay: lose that share of matches on purpose, 0..1\n"
    "  --refuse-videos       with --autoplay: never press a video button\n"
    "  --skip-shop-hint      with --autoplay: press Play where the tutorial points at the shop\n"
    "  --rolls               with --autoplay: roll an outfit whenever the next roll is affordable\n"
    "  --hurry               with --autoplay: tap after each stroke to hurry the duel (3x or more)\n"
    "  --help                print this and exit\n"
    "  --version             print the version and exit\n";

const char* const kVersion = DOTDUEL_VERSION;

namespace {
// The whole text must be one number: from_chars skips no spaces and takes no leading plus, and the
// end check refuses leftovers such as "12x". Empty text and values too large for T fail as well,
// and an unsigned T refuses a minus sign.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}
}  // namespace

// A repeated option overwrites its earlier value, while --set adds to a list. On success `error`
// is left as it was.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value even if it begins with dashes, so "--script --dev"
        // names a file "--dev". Null means the list has ended and `error` is already set, so
        // callers test the pointer before writing a message of their own.
        const auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--dev") {
            cl.developer = true;
        } else if (a == "--refuse-videos") {
            cl.refuseVideos = true;
        } else if (a == "--skip-shop-hint") {
            cl.skipShopHint = true;
        } else if (a == "--rolls") {
            cl.rolls = true;
        } else if (a == "--hurry") {
            cl.hurry = true;
        } else if (a == "--help") {
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (a == "--autoplay") {
            const std::string* v = value();
            int matches = 0;
            if (!v || !parseNumber(*v, matches) || matches < 1) {
                if (v) error = "--autoplay takes a number of matches, 1 or more";
                return std::nullopt;
            }
            cl.autoplay = matches;
        } else if (a == "--lose-rate") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            char* end = nullptr;
            const double rate = std::strtod(v->c_str(), &end);
            // For empty text strtod leaves `end` at the terminator, as if all had been read, so
            // that case is tested apart. Negating the whole range test also refuses NaN, which
            // fails both comparisons.
            if (v->empty() || *end != '\0' || !(rate >= 0 && rate <= 1)) {
                error = "--lose-rate takes a share between 0 and 1, e.g. 0.25";
                return std::nullopt;
            }
            cl.loseRate = rate;
        } else if (a == "--data-dir" || a == "--assets") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            // An empty folder would quietly mean the working directory.
            if (v->empty()) {
                error = a + " needs a folder";
                return std::nullopt;
            }
            (a == "--data-dir" ? cl.dataDir : cl.assets) = *v;
        } else if (a == "--screenshot" || a == "--script") {
            const std::string* v = value();
            if (!v || v->empty()) {
                if (v) error = a + " needs a file";
                return std::nullopt;
            }
            (a == "--script" ? cl.script : cl.screenshot) = *v;
        } else if (a == "--set") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            // Splits at the first equals sign: "a=b=c" gives key "a" and value "b=c". The key
            // can't be empty, the value can.
            const auto eq = v->find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--set takes KEY=VALUE, e.g. timePage=http://127.0.0.1:8080/";
                return std::nullopt;
            }
            cl.settings.emplace_back(v->substr(0, eq), v->substr(eq + 1));
        } else if (a == "--page-origin") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            cl.pageOrigin = *v;
        } else if (a == "--seed") {
            const std::string* v = value();
            std::uint64_t seed = 0;
            if (!v || !parseNumber(*v, seed)) {
                if (v) error = "--seed takes a non-negative integer";
                return std::nullopt;
            }
            cl.seed = seed;
        } else if (a == "--frames") {
            const std::string* v = value();
            long frames = 0;
            // Zero is accepted and satisfies the headless check below, since the optional then
            // holds a value.
            if (!v || !parseNumber(*v, frames) || frames < 0) {
                if (v) error = "--frames takes a non-negative integer";
                return std::nullopt;
            }
            cl.frames = frames;
        } else if (a == "--window") {
            const std::string* v = value();
            if (!v) return std::nullopt;
            const auto x = v->find('x');
            // "540x960" splits into "540" and "960"; "540x960x2" fails because its second half is
            // not wholly a number. Both sizes are written straight into cl, which is dropped on
            // failure.
            if (x == std::string::npos || !parseNumber(v->substr(0, x), cl.windowWidth) ||
                !parseNumber(v->substr(x + 1), cl.windowHeight) || cl.windowWidth < 64 ||
                cl.windowHeight < 64) {
                error = "--window takes WIDTHxHEIGHT, e.g. 540x960";
                return std::nullopt;
            }
        } else {
            error = "unknown argument " + a;
            return std::nullopt;
        }
    }
    // Without a window nothing would ever end the run.
    if (!cl.help && !cl.version && cl.headless && !cl.frames && !cl.script && !cl.autoplay) {
        // --help and --version lift this rule, but a malformed argument next to them is still
        // refused in the loop.
        error = "--headless needs --frames N, --script FILE or --autoplay N to end the run";
        return std::nullopt;
    }
    return cl;
}

}  // namespace dd
