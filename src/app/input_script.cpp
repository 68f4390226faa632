#include "app/input_script.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/core/input.h"
#include "platform/core/world.h"

namespace dd {

namespace {

bool parseWhen(const std::string& word, InputScript::Command& c) {
    const bool seconds = !word.empty() && word.back() == 's';
    const std::string number = seconds ? word.substr(0, word.size() - 1) : word;
    if (number.empty()) return false;
    if (seconds) {
        std::istringstream in(number);
        in >> c.seconds;
        return !in.fail() && in.eof() && c.seconds >= 0;
    }
    const char* end = number.data() + number.size();
    auto [ptr, ec] = std::from_chars(number.data(), end, c.frame);
    return ec == std::errc() && ptr == end && c.frame >= 0;
}

std::optional<Key> keyNamed(const std::string& name) {
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'A'));
    if (name == "Escape") return Key::Escape;
    if (name == "Space") return Key::Space;
    if (name == "Enter") return Key::Enter;
    return std::nullopt;
}

double whenOf(const InputScript::Command& c) {
    // Frames and seconds share one order at the nominal 60 frames a second.
    return c.frame >= 0 ? static_cast<double>(c.frame) / 60.0 : c.seconds;
}

}  // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::string when, verb;
        if (!(words >> when) || when[0] == '#') continue;
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        Command c{Command::Kind::Down};
        if (!parseWhen(when, c))
            return fail("expected a frame number or a time such as 2.5s, got \"" + when + "\"");
        if (!(words >> verb)) return fail("missing command");
        const auto point = [&](Vec2& p) { return static_cast<bool>(words >> p.x >> p.y); };
        if (verb == "down" || verb == "move" || verb == "up" || verb == "tap") {
            if (!point(c.position)) return fail(verb + " needs X Y");
            c.kind = verb == "move" ? Command::Kind::Move
                     : verb == "up" ? Command::Kind::Up
                                    : Command::Kind::Down;
            script.commands_.push_back(c);
            if (verb == "tap") {
                Command up = c;
                up.kind = Command::Kind::Up;
                if (up.frame >= 0)
                    ++up.frame;
                else
                    up.seconds += 1.0 / 60.0;
                script.commands_.push_back(up);
            }
        } else if (verb == "drag") {
            Vec2 to;
            int steps = 0;
            if (!point(c.position) || !point(to) || !(words >> steps) || steps < 1)
                return fail("drag needs X1 Y1 X2 Y2 FRAMES");
            script.commands_.push_back(c);
            for (int i = 1; i <= steps; ++i) {
                Command m = c;
                m.kind = i == steps ? Command::Kind::Up : Command::Kind::Move;
                m.position = c.position + (to - c.position) * (static_cast<float>(i) / steps);
                if (m.frame >= 0)
                    m.frame += i;
                else
                    m.seconds += i / 60.0;
                script.commands_.push_back(m);
            }
        } else if (verb == "key") {
            std::string name;
            const auto key = (words >> name) ? keyNamed(name) : std::nullopt;
            if (!key) return fail("key needs A-Z, Escape, Space or Enter");
            c.kind = Command::Kind::Key;
            c.key = static_cast<int>(*key);
            script.commands_.push_back(c);
        } else if (verb == "screenshot") {
            if (!(words >> c.file)) return fail("screenshot needs a file name");
            c.kind = Command::Kind::Screenshot;
            script.commands_.push_back(c);
        } else {
            return fail("unknown command \"" + verb + "\"");
        }
        std::string extra;
        if (words >> extra) return fail("unexpected \"" + extra + "\"");
    }
    std::stable_sort(script.commands_.begin(), script.commands_.end(),
                     [](const Command& a, const Command& b) { return whenOf(a) < whenOf(b); });
    return script;
}

std::vector<std::string> InputScript::feed(World& world, long frame) {
    std::vector<std::string> screenshots;
    Input& input = world.input();
    const double now = world.time().realTime;
    while (next_ < commands_.size()) {
        const Command& c = commands_[next_];
        const bool due = c.frame >= 0 ? c.frame <= frame : c.seconds <= now + 1e-9;
        if (!due) break;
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
                screenshots.push_back(c.file);
                break;
        }
        ++next_;
    }
    return screenshots;
}

}  // namespace dd
