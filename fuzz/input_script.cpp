// An input script as --script reads it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/input_script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto script = dd::InputScript::parse(dd::fuzz::text(data, size), error);
    if (!script) {
        dd::fuzz::require(!error.empty(), "a refused script says why");
        return 0;
    }
    using Script = dd::InputScript;
    dd::fuzz::require(script->commands().size() <= Script::kMaxCommands,
                      "a script stays within its commands");
    // A command starts within a day; a tap or drag ends at most a drag's length after that.
    constexpr long kLastEnd = Script::kLastFrame + Script::kMaxDragFrames;
    constexpr double kLastEndSecond = Script::kLastSecond + Script::kMaxDragFrames / 60.0;
    for (const Script::Command& c : script->commands())
        dd::fuzz::require(c.frame <= kLastEnd && c.seconds <= kLastEndSecond,
                          "every command ends within a day and a drag");
    return 0;
}
