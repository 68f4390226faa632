#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace dd {

class World;

// Replays pointer and key input at given frames or times, and asks for screenshots along the way.
// One command a line; blank lines and lines starting with '#' are ignored. Each line starts with when
// it happens: a frame number ("120") or a time in seconds since start ("2.5s"). Positions are screen
// pixels with the origin at the top-left corner, as in a screenshot.
//
//     120 tap 270 480                 press and release (release one frame later)
//     130 down 100 700                press
//     131 move 150 700                move while pressed
//     140 up 150 700                  release
//     150 drag 100 700 300 700 20     press, move in 20 frames, release
//     3s key W                        release a key (A-Z, Escape, Space, Enter)
//     4.5s screenshot board.png       write the frame as PNG (relative to the working folder)
//     5s resize 800 600               give the window a new size in pixels
class InputScript {
public:
    struct Command {
        enum class Kind { Down, Move, Up, Key, Screenshot, Resize } kind;
        long frame = -1;      // due at this frame, or
        double seconds = -1;  // at this real time
        Vec2 position;        // or the new size
        int key = 0;
        std::string file;
    };

    // Bounds that keep a script's commands and their frame arithmetic small: a script plays within a
    // day, a drag lasts at most a minute, and a script makes at most this many commands.
    static constexpr long kLastFrame = 60L * 60 * 60 * 24;
    static constexpr double kLastSecond = 60.0 * 60 * 24;
    static constexpr int kMaxDragFrames = 60 * 60;
    static constexpr std::size_t kMaxCommands = 200000;
    static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;
    static constexpr int kMinWindow = 64, kMaxWindow = 16384;

    // What the commands due before a frame ask of the window's owner.
    struct Asks {
        std::optional<Vec2> resize;            // before the frame
        std::vector<std::string> screenshots;  // after it
    };

    // Parses a script; on a bad line returns nullopt with the line number and reason in `error`.
    static std::optional<InputScript> parse(const std::string& text, std::string& error);
    // Reads and parses a script file; nullopt with "cannot read FILE ..." or "FILE: line N: ..." in
    // `error`.
    static std::optional<InputScript> load(const std::filesystem::path& file, std::string& error);

    // Feeds the commands due before the coming frame into the world's input; returns the window size
    // and the screenshots they ask for.
    Asks feed(World& world, long frame);
    bool finished() const { return next_ >= commands_.size(); }
    const std::vector<Command>& commands() const { return commands_; }

private:
    std::vector<Command> commands_;  // in the order they happen
    std::size_t next_ = 0;
};

}  // namespace dd
