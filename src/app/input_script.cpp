/*
 * Turns a text script into a list of timed input commands, then plays it back frame by frame. Each
 * line yields its time first, then its verb and arguments, with a tap or drag split into single
 * pointer events; an empty fault string means success. The list is sorted by time because feed
 * walks it once from the front and stops at the first command not yet due. Pointer and key events
 * go to the world's input queue, while screenshots and resizes go back to the caller.
 */
#include "app/input_script.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/core/checked_file.h"
#include "platform/core/input.h"
#include "platform/core/world.h"

namespace dd {

namespace {

using Command = InputScript::Command;

// Reads when a command happens into `c`; the reason when it cannot.
std::string whenFault(const std::string& word, Command& c) {
    const std::string expected = "expected a frame number or a time such as 2.5s, got \"" + word + "\"";
    const std::string late = "\"" + word + "\" is later than a script may run (frame " +
                             std::to_string(InputScript::kLastFrame) + " or " +
                             std::to_string(static_cast<long>(InputScript::kLastSecond)) + "s)";
    // A trailing s picks seconds. That branch leaves c.frame alone, and whenOf, later and feed
    // take a frame of 0 or more as the mark of a frame time, so the field's default has to be
    // negative.
    const bool seconds = !word.empty() && word.back() == 's';
    const std::string number = seconds ? word.substr(0, word.size() - 1) : word;
    if (number.empty()) return expected;
    if (seconds) {
        std::istringstream in(number);
        in >> c.seconds;
        // Demanding the end of the input refuses leftovers, as in "2.5xs", and the negated
        // comparison refuses NaN along with negative times.
        if (in.fail() || !in.eof() || !(c.seconds >= 0)) return expected;
        return c.seconds > InputScript::kLastSecond ? late : "";
    }
    const char* end = number.data() + number.size();
    auto [ptr, ec] = std::from_chars(number.data(), end, c.frame);
    // A number too big for the type but made of digits to the end is late, not malformed; a huge
    // negative one falls through to the next line.
    if (ec == std::errc::result_out_of_range && ptr == end && number[0] != '-') return late;
    if (ec != std::errc() || ptr != end || c.frame < 0) return expected;
    return c.frame > InputScript::kLastFrame ? late : "";
}

// Letters rely on Key::A to Key::Z being consecutive: "C" is Key::A + 2. Lower case is refused.
std::optional<Key> keyNamed(const std::string& name) {
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'A'));
    if (name == "Escape") return Key::Escape;
    if (name == "Space") return Key::Space;
    if (name == "Enter") return Key::Enter;
    return std::nullopt;
}

double whenOf(const Command& c) {
    // Frames and seconds share one order at the nominal 60 frames a second.
    return c.frame >= 0 ? static_cast<double>(c.frame) / 60.0 : c.seconds;
}

// `c` moved on by `frames` frames, whichever way its time is given.
Command later(Command c, int frames) {
    if (c.frame >= 0)
        c.frame += frames;
    else
        c.seconds += frames / 60.0;
    return c;
}

// The commands of one line after its time, or the reason it is refused.
std::string readCommands(std::istringstream& words, Command c, std::vector<Command>& out) {
    std::string verb;
    if (!(words >> verb)) return "missing command";
    const auto point = [&](Vec2& p) { return static_cast<bool>(words >> p.x >> p.y); };
    if (verb == "down" || verb == "move" || verb == "up" || verb == "tap") {
        if (!point(c.position)) return verb + " needs X Y";
        c.kind = verb == "move" ? Command::Kind::Move
                 : verb == "up" ? Command::Kind::Up
                                : Command::Kind::Down;
        out.push_back(c);
        // The release comes one frame after the press, at the same point: "10 tap 5 5" makes a
        // Down at frame 10 and an Up at 11.
        if (verb == "tap") {
            Command up = later(c, 1);
            up.kind = Command::Kind::Up;
            out.push_back(up);
        }
    } else if (verb == "drag") {
        Vec2 to;
        int steps = 0;
        if (!point(c.position) || !point(to) || !(words >> steps) || steps < 1)
            return "drag needs X1 Y1 X2 Y2 FRAMES";
        if (steps > InputScript::kMaxDragFrames)
            return "a drag lasts at most " + std::to_string(InputScript::kMaxDragFrames) + " frames";
        // This is the press: c.kind is still the Down that parse gave it.
        out.push_back(c);
        // "60 drag 0 0 100 0 4" presses at frame 60, moves to x 25, 50 and 75 at frames 61 to 63,
        // and releases at 100 on frame 64. With one step there is no move between press and
        // release.
        for (int i = 1; i <= steps; ++i) {
            Command m = later(c, i);
            m.kind = i == steps ? Command::Kind::Up : Command::Kind::Move;
            m.position = c.position + (to - c.position) * (static_cast<float>(i) / steps);
            out.push_back(m);
        }
    } else if (verb == "key") {
        std::string name;
        const auto key = (words >> name) ? keyNamed(name) : std::nullopt;
        if (!key) return "key needs A-Z, Escape, Space or Enter";
        c.kind = Command::Kind::Key;
        c.key = static_cast<int>(*key);
        out.push_back(c);
    } else if (verb == "resize") {
        int width = 0, height = 0;
        const auto fits = [](int v) { return v >= InputScript::kMinWindow && v <= InputScript::kMaxWindow; };
        if (!(words >> width >> height) || !fits(width) || !fits(height))
            return "resize needs a WIDTH and a HEIGHT from " + std::to_string(InputScript::kMinWindow) +
                   " to " + std::to_string(InputScript::kMaxWindow) + " pixels";
        c.kind = Command::Kind::Resize;
        c.position = {static_cast<float>(width), static_cast<float>(height)};
        out.push_back(c);
    } else if (verb == "screenshot") {
        if (!(words >> c.file)) return "screenshot needs a file name";
        c.kind = Command::Kind::Screenshot;
        out.push_back(c);
    } else {
        return "unknown command \"" + verb + "\"";
    }
    std::string extra;
    // The line's commands are already in `out` by now; refusing here works because parse drops the
    // whole script on any fault.
    if (words >> extra) return "unexpected \"" + extra + "\"";
    return {};
}

}  // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::string when;
        // Skipped lines are still counted, so the line number in an error matches the file.
        if (!(words >> when) || when[0] == '#') continue;
        Command c{Command::Kind::Down};
        std::string fault = whenFault(when, c);
        if (fault.empty()) fault = readCommands(words, c, script.commands_);
        if (fault.empty() && script.commands_.size() > kMaxCommands)
            fault = "the script makes more than " + std::to_string(kMaxCommands) + " commands";
        if (!fault.empty()) {
            error = "line " + std::to_string(number) + ": " + fault;
            return std::nullopt;
        }
    }
    // Stability keeps the file's order for commands at the same time, such as a down and a move
    // both written for frame 30.
    std::stable_sort(script.commands_.begin(), script.commands_.end(),
                     [](const Command& a, const Command& b) { return whenOf(a) < whenOf(b); });
    return script;
}

std::optional<InputScript> InputScript::load(const std::filesystem::path& file, std::string& error) {
    std::string fault;
    const auto text = readCheckedFile(file, kMaxBytes, fault);
    if (!text) {
        error = fault;
        return std::nullopt;
    }
    auto script = parse(*text, error);
    if (!script) error = file.string() + ": " + error;
    return script;
}

// Hands over whatever is due, each command once; if frames were skipped, the overdue ones come
// together. The head of the list holds back those behind it: at 30 frames a second, frame 120
// arrives at 4 s, and a "3s" command sorted after it waits until then.
InputScript::Asks InputScript::feed(World& world, long frame) {
    Asks asks;
    Input& input = world.input();
    const double now = world.time().realTime;
    while (next_ < commands_.size()) {
        const Command& c = commands_[next_];
        const bool due = c.frame >= 0 ? c.frame <= frame : c.seconds <= now + 1e-9;
        if (!due) break;
        // Scripts measure y from the top and the input from the bottom: on a screen 960 high, y
        // 100 becomes 860.
        const Vec2 p{c.position.x, static_cast<float>(input.screenHeight()) - c.position.y};
        switch (c.kind) {
            case Command::Kind::Down:
                input.queuePointerDown(p);
                break;
            case Command::Kind::Move:
                input.queuePointerMove(p);
                break;
            case Command::Kind::Up:
                input.queuePointerUp(p);
                break;
            case Command::Kind::Key:
                input.queueKeyRelease(static_cast<Key>(c.key));
                break;
            case Command::Kind::Screenshot:
                asks.screenshots.push_back(c.file);
                break;
            case Command::Kind::Resize:
                asks.resize = c.position;
                break;
        }
        ++next_;
    }
    return asks;
}

}  // namespace dd
