// The command line, one argument a line, and its --set overrides applied over the shipped settings.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/setting_overrides.h"
#include "fuzz_support.h"
#include "platform/headless/test_world.h"
#include "platform/resources/settings.h"

namespace {

std::vector<std::string> arguments(const std::string& text) {
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        args.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto world = [] {
        dd::fuzz::keepScratchInMemory();
        return std::make_unique<dd::headless::TestWorld>();
    }();
    std::string error;
    const auto line = dd::parseCommandLine(arguments(dd::fuzz::text(data, size)), error);
    if (!line) {
        dd::fuzz::require(!error.empty(), "a refused command line says why");
        return 0;
    }
    dd::fuzz::require(!line->headless || line->frames || line->script || line->autoplay,
                      "a headless run has something that ends it");
    // A fresh reader per input, so one input's overrides do not leak into the next.
    dd::Settings settings(world->world());
    if (!dd::applySettingOverrides(settings, line->settings, error))
        dd::fuzz::require(!error.empty(), "a refused override says why");
    return 0;
}
