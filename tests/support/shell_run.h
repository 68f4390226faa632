#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace dd::test {

// A shell command's exit status (-1 when it did not exit normally) and all it printed, both streams.
struct ShellRun {
    int exitCode = -1;
    std::string output;
};

// Started now, read by finishShell: two runs can overlap.
inline FILE* startShell(const std::string& command) {
    return popen((command + " 2>&1").c_str(), "r");
}

inline ShellRun finishShell(FILE* pipe) {
    ShellRun result;
    if (!pipe) return result;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline ShellRun runShell(const std::string& command) {
    return finishShell(startShell(command));
}

// A path as one shell word (the test folders hold no quote).
inline std::string shellQuoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

}  // namespace dd::test
