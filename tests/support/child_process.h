#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dd::test {

// Runs `program` with `args` in `folder` under SDL's dummy video and audio drivers, its standard
// output written to `out` and its standard error to `err` (the same file takes both). Variables in
// `environment` ("NAME=value") win over the inherited ones and the dummy drivers. Returns the exit
// status, or -1 when it could not start or did not exit normally.
int runHeadless(const std::filesystem::path& program, std::vector<std::string> args,
                const std::filesystem::path& folder, const std::filesystem::path& out,
                const std::filesystem::path& err, const std::vector<std::string>& environment = {});

// A file's text; empty when it cannot be read.
std::string readText(const std::filesystem::path& file);

}  // namespace dd::test
