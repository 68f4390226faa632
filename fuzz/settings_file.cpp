// The build settings file, Config/settings.json, read as the game reads it on first use.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "fuzz_support.h"
#include "platform/headless/test_world.h"
#include "platform/resources/resources.h"
#include "platform/resources/settings.h"

namespace {

// A world whose resources are a scratch folder holding nothing but the settings file.
dd::headless::TestWorld& scratchWorld() {
    static const auto world = [] {
        dd::fuzz::keepScratchInMemory();
        auto made = std::make_unique<dd::headless::TestWorld>();
        std::filesystem::create_directories(made->dataDir() / "assets" / "Config");
        made->world().setResources(std::make_unique<dd::Resources>(made->dataDir() / "assets"));
        return made;
    }();
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dd::headless::TestWorld& world = scratchWorld();
    std::ofstream(world.dataDir() / "assets" / "Config" / "settings.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A fresh reader per input: the file is read once per reader, on first use.
    dd::Settings settings(world.world());
    settings.getString("timePage");
    settings.getNumber("timePageTimeoutSeconds", 8);
    settings.get("adNetworkOne");
    return 0;
}
